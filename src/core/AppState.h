#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Bands.h"
#include "MemoryMap.h"
#include "NumberText.h"
#include "RadioImage.h"
#include "ToneCodec.h"

namespace vm {

/** Power-on password the default image of a VM50 carries unless the user configures another. */
inline constexpr const char* kDefaultPowerOnPassword = "123456";

/** The bytes every window shares about the channel grid and the current model. */
struct EditingState {
    std::uint8_t modelCode = kModelVM50;
    std::uint8_t gridRows = 204;  ///< heading row + 200 channels + PA, PB, VFO
    std::uint8_t gridColumns = 11;
    std::uint8_t currentColumn = 1;
    std::uint8_t currentRow = 1;  ///< 1-203; row r shows record index r - 1
};

/** Application-wide values beside the radio data, with their start-up values. */
struct AppValues {
    int serialPort = 1;                ///< 1-20, shown as "COM" + number; not stored
    int cloneDirection = 0;            ///< 0 read, 1 write
    std::uint8_t viewFlags = 7;        ///< bit 0 tree pane, bit 1 tool bar, bit 2 status bar
    std::uint8_t openWindowFlags = 1;  ///< bit 0 while the channel window is loaded
    std::string currentFileName = "Untitled";
    std::string noteFileName = "new";
    int lastMemoryIndex = 0;
};

/**
 * The model code a stored "Model" setting stands for: the number at the start of the text,
 * rounded; empty text, codes outside 0-7, 16-23, 32-39 and 48-57, and anything out of range
 * give 49 (the VM50).
 */
std::uint8_t ParseStoredModelCode(std::string_view stored);

/**
 * The radio data of one running program: the live radio image, its committed copy (the
 * checkpoint for Cancel and the "modified" test), the editing state, the band limits of the
 * current model, the interface language, the number locale and the tone table.
 */
class AppState {
public:
    explicit AppState(std::uint8_t modelCode = kModelVM50, int language = 0, NumberLocale locale = {});

    RadioImage& image() { return m_image; }
    const RadioImage& image() const { return m_image; }
    const RadioImage& committed() const { return m_committed; }
    EditingState& editing() { return m_editing; }
    const EditingState& editing() const { return m_editing; }

    std::uint8_t modelCode() const { return m_editing.modelCode; }
    void setModelCode(std::uint8_t code) { m_editing.modelCode = code; }
    const BandLimits& limits() const { return m_limits; }

    int language() const { return m_language; }
    /** Switches the language; the tone table's "None" entry follows it. */
    void setLanguage(int language);
    const NumberLocale& locale() const { return m_locale; }
    /** Switches the number locale; the CTCSS names follow it. */
    void setLocale(NumberLocale locale);
    const ToneTable& tones() const { return m_tones; }

    AppValues& values() { return m_values; }
    const AppValues& values() const { return m_values; }

    const std::string& powerOnPassword() const { return m_powerOnPassword; }
    /** Sets the default power-on password; refused (false) unless it is six ASCII digits. */
    bool setPowerOnPassword(std::string_view password);

    /** Replaces the image by the default image of the current model code, then commits it. */
    void buildDefaultImage();
    /** Copies the image into the committed copy. */
    void commitImage() { m_committed = m_image; }
    /** Copies the committed copy back into the image. */
    void restoreImage() { m_image = m_committed; }
    /** True when the image differs from the committed copy. */
    bool isImageModified() const { return !(m_image == m_committed); }
    /** Sets the band limits for the current model code and writes the code to image byte 0x0017. */
    void applyModelCode();
    /** Sets the band limits for the current model code, leaving the image alone. */
    void applyBandLimits();
    /**
     * Makes a loaded image (a file or a radio read) the current one: replaces the image, commits
     * it, takes the model code from it and applies that code's band limits.
     */
    void adoptImage(const RadioImage& image);
    /** Takes the model code from image byte 0x0017, unchecked. */
    void loadModelCode() { m_editing.modelCode = mem::ReadField(m_image, mem::kModelCode); }

    /** The image address of the model code (mem::kModelCode). */
    static constexpr std::size_t kModelCodeAddress = mem::kModelCode.address;

private:
    RadioImage m_image;
    RadioImage m_committed;
    EditingState m_editing;
    BandLimits m_limits;
    int m_language = 0;
    NumberLocale m_locale;
    ToneTable m_tones;
    std::string m_powerOnPassword = kDefaultPowerOnPassword;
    AppValues m_values;
};

/** The default image for a model code (the committed copy is the caller's business). */
RadioImage DefaultImage(std::uint8_t modelCode, std::string_view powerOnPassword);

/** True for a password the radio can hold: six ASCII digits. */
bool IsValidPowerOnPassword(std::string_view password);

/**
 * Demo data: the default image, then 32 demonstration channels for the VM40 (model codes 3
 * and 7) or the VM50 (49), taking part in scanning; committed. Other codes get the default image.
 */
void LoadDemoChannels(AppState& state);

}  // namespace vm
