#include "common/ReturnArray.h"

namespace MivoCommon {

TextArray &ReturnArray()
{
    static TextArray array;
    return array;
}

void ClearReturnArray() { ReturnArray().ReDim(0, 0); }

} // namespace MivoCommon
