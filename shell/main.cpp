// The program VN51.
#include "core/HugePageHeap.h"
#include "shell/ui/VN51Program.h"

int main(int argc, char** argv) {
    vn::RestartWithHugePageHeap(argv); // a large import's heap in huge pages
    return VN5::Main(argc, argv);
}
