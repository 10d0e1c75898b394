// A source with an unused variable: compiled with a product library's options
// it must fail while warnings are errors (CMakeLists.txt, warning_build_planted).
int PlantedWarning() {
    int unused = 0;
    return 1;
}
