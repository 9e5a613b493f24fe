// The platform's own window classes, registered for the whole device so that every program can
// create windows of them: the dialog class "Dialog" (whose procedure is the dialog manager's,
// DefDlgProcW), the button "Button", the static text "Static" and the edit control "Edit".
#pragma once

namespace ppc::user {
class WindowManager;
}

namespace ppc::controls {

inline constexpr char16_t kDialogClass[] = u"Dialog";
inline constexpr char16_t kButtonClass[] = u"Button";
inline constexpr char16_t kStaticClass[] = u"Static";
inline constexpr char16_t kEditClass[] = u"Edit";

// Registers the classes device-wide (takes the kernel lock; call it without holding it). A
// class already registered is left as it is, so calling this again is harmless.
void register_control_classes(user::WindowManager& windows);

// The same for the device of the calling simulated thread.
void ensure_control_classes();

}  // namespace ppc::controls
