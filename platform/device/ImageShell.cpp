#include "device/ImageAreas.h"
#include "shell/ShellImage.h"

namespace ppc::device {

void add_shell_defaults(ImageContent& image) { image.add_writer(shell::populate_shell_image); }

}  // namespace ppc::device
