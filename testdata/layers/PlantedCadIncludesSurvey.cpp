// A drawing-window source that includes a survey host: compiled with the cad
// library's include folders it must fail, naming the include (CMakeLists.txt,
// layer_build_planted_cad).
#include "core/hosts/ShellServices.h"
#include "survey/hosts/DrawingGeneration.h"
