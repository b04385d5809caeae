// The numeric edit of the shared controls library, under the order library's names.
#pragma once

#include "components/NumEdit.h"

namespace kortavo {

using morva::TFixedPitchCanvas;
using morva::TNumEdit;
using morva::TNumEditCanvas;
using morva::TNumEditPaint;

} // namespace kortavo
