/*
 * Collects engine log messages and direct calls into one rich-text buffer. Init subscribes to the
 * engine log, and each message goes by its kind to a Log method and from there to Append. The
 * panel's text is refreshed on Append only while the panel is open, and otherwise when ShowLog
 * opens it.
 */
#include "frame/HelperLog.h"

#include <ctime>

#include "frame/ExtensionClass.h"
#include "platform/engine/Object.h"
#include "platform/gui/Text.h"

namespace lanesmith {

HelperLog::~HelperLog() {
    if (subscription_) engine::Log::Unsubscribe(subscription_);
}

// Zeroing subscription_ keeps the destructor from unsubscribing a second time. The callback
// captures this, so the subscription must not outlive the object.
void HelperLog::OnDestroy() {
    if (subscription_) engine::Log::Unsubscribe(std::exchange(subscription_, 0));
}

void HelperLog::Init() {
    builder.clear();
    // A repeated Init empties the buffer but keeps the one subscription; a second would add every
    // message twice.
    if (!subscription_)
        subscription_ = engine::Log::Subscribe([this](const engine::LogMessage& m) {
            if (!activeLog) return;
            switch (m.kind) {
                case engine::LogKind::Error:
                    LogError(m.text, m.stackTrace);
                    break;
                case engine::LogKind::Warning:
                    LogWarning(m.text);
                    break;
                case engine::LogKind::Info:
                    LogNormal(m.text);
                    break;
            }
        });
    if (gameObject().childCount() > 0) SetActiveSelf(gameObject().GetChild(0), activeLog);
}

std::string HelperLog::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &local);
    return buffer;
}

void HelperLog::Append(const char* colour, const std::string& body) {
    if (!activeLog) return;
    builder += "<color=";
    builder += colour;
    builder += ">[";
    builder += Now();
    builder += "]";
    builder += body;
    builder += "</color>\n";
    if (logText && logPanel && logPanel->activeSelf()) logText->SetText(builder);
}

void HelperLog::LogNormal(const std::string& log) {
    Append("white", log);
}
void HelperLog::LogWarning(const std::string& log) {
    Append("yellow", log);
}
void HelperLog::LogError(const std::string& log, const std::string& extras) {
    Append("red", log + " - e : " + extras);
}

// With activeLog off this returns early, so it doesn't hide an open panel either.
void HelperLog::ShowLog(bool show) {
    if (!activeLog || !logPanel) return;
    SetActiveSelf(logPanel, show);
    if (show && logText) logText->SetText(builder);
}

}  // namespace lanesmith
