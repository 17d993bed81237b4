/*
 * Adopts a completed read: the staged image becomes live and committed, then the radio's identity
 * sets and applies the model code.
 */
#include "AdoptRead.h"

#include "AppState.h"

namespace vm {

void AdoptRead(AppState& state, const RadioImage& staged, std::uint8_t identity) {
    state.image() = staged;
    state.setModelCode(identity);
    state.commitImage();
    state.applyModelCode();
}

}  // namespace vm
