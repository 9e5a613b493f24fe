// The driver's levers on the messenger: start it, sign in and out as the user does through its
// menu and sign-in dialog, and whether it is signed in. Call from outside the device.
#pragma once

#include <string>

namespace ppc::kernel {
class Device;
}

namespace ppc::apps {

bool start_messenger(kernel::Device& device, std::string& error);
// Signing in opens the sign-in dialog and confirms it; the sign-in still fails without a stored
// password, as it would for the user. Both let the device settle.
bool messenger_sign_in(kernel::Device& device, std::string& error);
bool messenger_sign_out(kernel::Device& device, std::string& error);
// Signed in: the messenger's window shows its contact list.
bool messenger_signed_in(kernel::Device& device);

}  // namespace ppc::apps
