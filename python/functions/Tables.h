// The module's function table is joined from slices, one per file of module functions; a new
// function touches only its own file's slice.
#pragma once

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <span>

namespace Quorbind {

// Each accessor hands out one source file's module functions as a read-only span of PyMethodDef
// entries, so the full table can be joined without knowing what any slice holds. A span only
// points at its entries and carries their count, so the array behind it must outlive every use;
// the slices returned here from constant namespace-scope arrays do. CPython expects a method table
// to end in an empty entry, which belongs after the joined whole, since one inside a slice would
// cut off the slices behind it.
std::span<const PyMethodDef> DebugOutMethods();
std::span<const PyMethodDef> ModuleWindowsMethods();
std::span<const PyMethodDef> WindowTextMethods();
std::span<const PyMethodDef> WindowFastDrawMethods();
std::span<const PyMethodDef> WindowShapesMethods();
std::span<const PyMethodDef> WindowPointsMethods();
std::span<const PyMethodDef> WindowMenusMethods();
std::span<const PyMethodDef> WindowSizeMethods();
std::span<const PyMethodDef> WindowEventsMethods();
std::span<const PyMethodDef> WindowMouseMethods();
std::span<const PyMethodDef> WindowDrawStateMethods();
std::span<const PyMethodDef> WindowBitmapsMethods();
std::span<const PyMethodDef> CallbacksMethods();
std::span<const PyMethodDef> ImagesMethods();
std::span<const PyMethodDef> ImageViewsMethods();
std::span<const PyMethodDef> DefaultsMethods();
std::span<const PyMethodDef> ConsoleMethods();
std::span<const PyMethodDef> MouseRegionsMethods();
std::span<const PyMethodDef> TurtleShellsMethods();
std::span<const PyMethodDef> ColorWidgetsMethods();
std::span<const PyMethodDef> WindowControlsMethods();
std::span<const PyMethodDef> SliderMethods();
std::span<const PyMethodDef> ButtonsMethods();
std::span<const PyMethodDef> ListControlsMethods();
std::span<const PyMethodDef> InputBoxesMethods();
std::span<const PyMethodDef> BitmapObjectsMethods();
std::span<const PyMethodDef> DialogsMethods();
std::span<const PyMethodDef> QuickFormMethods();
std::span<const PyMethodDef> DevControlsMethods();

}  // namespace Quorbind
