#pragma once

// Message-box styles and the identifiers of the buttons, with the values the program's
// callers have always used.
namespace vellumkit::mb {

inline constexpr unsigned kOk = 0x0;
inline constexpr unsigned kOkCancel = 0x1;
inline constexpr unsigned kYesNoCancel = 0x3;
inline constexpr unsigned kYesNo = 0x4;
inline constexpr unsigned kCancelTryContinue = 0x6;
// A style of our own, past the classic ones: Try Again and Cancel.
inline constexpr unsigned kTryAgainCancel = 0x8;
// Before a save that would replace a file: "Replace" (or "Write Again", for a file that is
// gone), "Save As..." and "Cancel", each named for what it does.
inline constexpr unsigned kReplaceSaveAsCancel = 0x9;
inline constexpr unsigned kWriteAgainSaveAsCancel = 0xA;
inline constexpr unsigned kButtonsMask = 0xF;

inline constexpr unsigned kIconError = 0x10;
inline constexpr unsigned kIconQuestion = 0x20;
inline constexpr unsigned kIconExclamation = 0x30;
inline constexpr unsigned kIconInformation = 0x40;
inline constexpr unsigned kIconMask = 0xF0;

// The second button, not the first, is the one Enter presses.
inline constexpr unsigned kDefaultButton2 = 0x100;

inline constexpr unsigned kTaskModal = 0x2000;

inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;
inline constexpr int kIdTryAgain = 10;
inline constexpr int kIdContinue = 11;
// The save goes to the file as asked ("Replace", "Write Again"), or to another ("Save As...").
inline constexpr int kIdSaveHere = 20;
inline constexpr int kIdSaveAs = 21;

}  // namespace vellumkit::mb
