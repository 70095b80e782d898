// The language tables: the first byte picks the language element to read, the rest is the table.
#include <string>

#include "FuzzSupport.h"
#include "localization/LanguageReader.h"

namespace {
const char* const kLanguages[] = {"English", "French", "Hindi", "Spanish", "Indonesian", "Arabic", "Portuguese"};
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string language = kLanguages[data[0] % std::size(kLanguages)];
    const LanguageReader table(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), language);
    for (const auto& [key, text] : table.XML_Strings) (void)table.getString(key);
    (void)table.getString("Store");
    return 0;
}
