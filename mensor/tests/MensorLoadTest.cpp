#include <dlfcn.h>
#include <gtest/gtest.h>

#include "mensor/DMensor.h"

// The host loads the control by name and makes it through the factory.
TEST(MensorLibrary, LoadsAndItsFactoryMakesAWorkingControl) {
    void* library = dlopen(MENSOR_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<MensorCreateFn>(dlsym(library, MENSOR_CREATE_NAME));
    auto destroy = reinterpret_cast<MensorDestroyFn>(dlsym(library, MENSOR_DESTROY_NAME));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(destroy, nullptr);
    // Nothing but the factory is exported.
    EXPECT_EQ(
        dlsym(library, "_ZN6mensor17SolveIntersectionESt4spanINS_11PointRecordELm18446744073709551615EE"),
        nullptr);

    DMensor* control = create();
    ASSERT_NE(control, nullptr);
    control->resectReset();
    // From (0, 0) north-east and from (100, 0) north-west: they meet at (50, 50).
    control->resectAddObs(0, 0, 0.7853981633974483, 0);
    control->resectAddObs(100, 0, 5.497787143782138, 0);
    double x = 0, y = 0;
    EXPECT_EQ(control->resectCalcIntersectionPt(x, y, 0), 1);
    EXPECT_NEAR(x, 50, 1e-9);
    EXPECT_NEAR(y, 50, 1e-9);
    destroy(control);
    dlclose(library);
}
