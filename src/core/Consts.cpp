#include "core/Consts.h"

WindowDims WindowSize{800, 600};
bool fullscreen = false;
Color textcolor{255, 255, 255, 255};
Color bgcolor{0, 0, 0, 255};
bool debug = false;
int32_t webprogress = -1;
const int32_t fontsize = 24;
const std::string savefilename = "save.xml";
std::vector<std::string> manual;
std::vector<std::string> apppaths;
