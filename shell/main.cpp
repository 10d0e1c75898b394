// The program VN51.
#include "shell/ui/VN51Program.h"

int main(int argc, char** argv) {
    return VN5::Main(argc, argv);
}
