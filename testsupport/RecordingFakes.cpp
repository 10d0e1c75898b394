#include "RecordingFakes.h"
