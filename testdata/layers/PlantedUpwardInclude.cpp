// A core source that includes a survey header: compiled with the core library's
// include folders it must fail, naming the include (CMakeLists.txt, layer_build_planted).
#include "core/hosts/CADctrl.h"
#include "survey/frmGrids.h"
