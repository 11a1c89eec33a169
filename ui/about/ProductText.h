#pragma once
// Texts of the build that the about and licence windows both show.
namespace ProductText {
inline constexpr const char* ProductName = "Parcelor";
inline constexpr const char* AuthorName = "Tarvick";
}  // namespace ProductText
