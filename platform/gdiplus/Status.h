// The result of every call of the drawing layer's flat interface, with the values the toolkit stores
// and compares.
#pragma once

namespace Gdiplus {

enum Status {
  Ok = 0,
  GenericError = 1,
  InvalidParameter = 2,
  OutOfMemory = 3,
  NotImplemented = 6,
  WrongState = 8,
  ValueOverflow = 11,
  UnsupportedGdiplusVersion = 17,
  GdiplusNotInitialized = 18,
};

}  // namespace Gdiplus

typedef Gdiplus::Status GpStatus;
