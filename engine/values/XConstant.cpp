/*
 * Maps the type code to its element name, with a code outside the enum falling through to an empty
 * string.
 */
#include "values/XConstant.h"

std::string XConstant::getStringType() const {
    switch (type_) {
        case XCONST_STRING: return "String";
        case XCONST_FLOAT: return "Float";
        case XCONST_FLOAT2: return "Float2";
        case XCONST_FLOAT3: return "Float3";
    }
    return std::string();
}
