#include "terminal/translator.h"

namespace Telepad {
namespace {

constinit CTranslator identity;
constinit CTranslator* current = &identity;

}  // namespace

CTranslator& GetTranslator() {
    return *current;
}

void SetTranslator(CTranslator& translator) {
    current = &translator;
}

std::wstring_view Translate(std::wstring_view text) {
    return current->Translate(text);
}

}  // namespace Telepad
