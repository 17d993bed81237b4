#pragma once

#include <cstdint>

#include "RadioImage.h"

namespace vm {

class AppState;

/**
 * What a completed read of the whole radio does to the program's state: the image as read
 * replaces the live one and becomes the committed copy, the identity byte the radio answered
 * becomes the model code, and that code's band limits apply and it is written to image byte
 * 0x0017. The committed copy keeps byte 0x0017 as the radio sent it, so a radio whose stored
 * code disagrees with its identity leaves the image modified.
 */
void AdoptRead(AppState& state, const RadioImage& staged, std::uint8_t identity);

}  // namespace vm
