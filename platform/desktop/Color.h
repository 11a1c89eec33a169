#pragma once
// Opaque colours as the window layout gives them: one colour value, wrapped
// in a ColorGroup when it is assigned to a window or control property.
#include <cstdint>

struct Color {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;

    static constexpr Color RGB(uint8_t r, uint8_t g, uint8_t b) { return Color{r, g, b}; }
    // 0xRRGGBB
    static constexpr Color FromHex(uint32_t rgb) {
        return Color{static_cast<uint8_t>((rgb >> 16) & 0xFF), static_cast<uint8_t>((rgb >> 8) & 0xFF),
                     static_cast<uint8_t>(rgb & 0xFF)};
    }
    constexpr uint32_t ToHex() const {
        return (static_cast<uint32_t>(Red) << 16) | (static_cast<uint32_t>(Green) << 8) | Blue;
    }
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

// A colour property's value. Ours always holds one opaque colour, used in
// light and dark desktop themes alike.
class ColorGroup {
public:
    constexpr explicit ColorGroup(Color value) : mValue(value) {}
    constexpr Color Value() const { return mValue; }
    friend constexpr bool operator==(const ColorGroup&, const ColorGroup&) = default;

private:
    Color mValue;
};
