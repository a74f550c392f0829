// Test entry point of the size-rectangle list reader, which no module function uses yet (the mouse
// regions will): answers the rectangles read as a list of 4-tuples, or the reader's message.
#include "python/functions/WindowPoints.h"

extern "C" PyObject* quor_py_test_size_rects(PyObject* object) {
  Quor::CSmallArray16 buffer;
  std::string message;
  int count = -1;
  Quorbind::GetSizeRectList(message, buffer, object, "Test", count);
  if (!message.empty()) return PyUnicode_FromString(message.c_str());
  PyObject* list = PyList_New(count);
  if (!list) return nullptr;
  for (int k = 0; k < count; ++k) {
    const Quor::stSizeRect_t& r = buffer.GetElements()[k];
    PyList_SET_ITEM(list, k, Py_BuildValue("(iiii)", r.x, r.y, r.w, r.h));
  }
  return list;
}
