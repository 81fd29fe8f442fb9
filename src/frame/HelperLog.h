#pragma once
// The on-screen log: captures every engine log message as a rich-text line and shows them
// on a panel opened by a double tap (HelperLogPicker). The buffer lives in memory only.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Log.h"

namespace lanesmith {

namespace engine {
class Text;
class Object;
}  // namespace engine

class HelperLog : public engine::Component {
public:
    explicit HelperLog(bool activeLog = true) : activeLog(activeLog) {}
    ~HelperLog() override;

    std::string builder;
    engine::Text* logText = nullptr;     // authored
    engine::Object* logPanel = nullptr;  // authored
    bool activeLog;

    void Init();
    void LogNormal(const std::string& log);
    void LogWarning(const std::string& log);
    void LogError(const std::string& log, const std::string& extras);
    void ShowLog(bool show);

    // The local date and time as the lines show it: "2026-12-23 07:05:09".
    static std::string Now();

protected:
    void OnDestroy() override;

private:
    void Append(const char* colour, const std::string& body);
    int subscription_ = 0;
};

}  // namespace lanesmith
