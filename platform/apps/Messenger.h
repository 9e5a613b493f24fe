// The messenger ("\Windows\instmsgr.exe"): one window of class "MSIM_WNDCLASSNAME" titled
// "MSN Messenger". Its command 204 signs in and out: signing in opens the sign-in dialog (a
// "Dialog" with the window's title and the "Sign In" button, control 1000); OK there signs in
// when a password is stored under HKEY_CURRENT_USER\Software\Microsoft\MessengerService, and the
// window then shows the contact list as a child window. The window posts itself 1029 when it
// has signed in and 1030 when it has signed out or the sign-in failed, the way its network
// side reports to it. Each state change is traced ("messenger", state).
#pragma once

#include "ppc/user.h"

namespace ppc::apps {

inline constexpr char16_t kMessengerProgram[] = u"\\Windows\\instmsgr.exe";
inline constexpr char16_t kMessengerClass[] = u"MSIM_WNDCLASSNAME";
inline constexpr char16_t kMessengerTitle[] = u"MSN Messenger";
inline constexpr UINT kMessengerSignInCommand = 204;
inline constexpr int kMessengerSignInButton = 1000;
inline constexpr UINT kMessengerSignedIn = 1029;
inline constexpr UINT kMessengerSignedOut = 1030;

}  // namespace ppc::apps
