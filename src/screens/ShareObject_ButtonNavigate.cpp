/*
 * Passes a press on to the header and swaps the two looks when told to.
 */
#include "screens/ShareObject_ButtonNavigate.h"

#include "frame/ExtensionClass.h"
#include "screens/ShareObject.h"

namespace lanesmith {

void ShareObject_ButtonNavigate::OnClick() {
    // Null until the header's OnInit calls SetRoot.
    if (root) root->Select(this);
}

void ShareObject_ButtonNavigate::SetEnable(bool enable) {
    isEnable = enable;
    SetActiveSelf(obj_toggleOn, enable);
    SetActiveSelf(obj_toggleOff, !enable);
}

}  // namespace lanesmith
