#include "console/Renderer.h"

namespace Renderer {

void renderer() {}

void overlay() {}

}  // namespace Renderer
