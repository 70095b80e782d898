// The house-advert list: any text, split into lines and read record by record until a bad line.
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "ads/HouseAdList.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::string_view line : HouseAdList::Lines(text)) {
        myAd ad;
        std::string error;
        if (!HouseAdList::ReadLine(line, ad, error)) break;
        if (ad.name.empty()) __builtin_trap();
    }
    return 0;
}
