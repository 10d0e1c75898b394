#include "MensorControl.h"

namespace vn::compute {

MensorControl::~MensorControl() {
    if (control_ && destroy_) destroy_(control_);
}

bool MensorControl::Load(const std::string& path) {
    if (control_) return true;
    std::string name = path.empty() ? "libMensor.so" : path;
    if (!library_.Open({name})) {
        const std::string& why = library_.Error();
        error_ = "The resection library " + name +
                 " could not be loaded: " + (why.empty() ? "unknown reason" : why);
        return false;
    }
    auto create = library_.Bind<MensorCreateFn>(MENSOR_CREATE_NAME);
    destroy_ = library_.Bind<MensorDestroyFn>(MENSOR_DESTROY_NAME);
    if (!create || !destroy_) {
        error_ = "The resection library " + name +
                 " does not export " MENSOR_CREATE_NAME " and " MENSOR_DESTROY_NAME;
        return false;
    }
    control_ = create();
    if (!control_) error_ = "The resection library " + name + " could not create its control";
    return control_ != nullptr;
}

} // namespace vn::compute
