// How the heap behaves while the runner starts.
#pragma once

namespace desktop {

// Until the first frame is out, the GL driver loads and builds its first shaders on one
// thread while the program starts on others. Every change to the process's mappings takes
// its address-space lock, which each page fault of the other threads needs as well, so
// start-up avoids two kinds of them: the heap growing in small steps, and large buffers each
// mapped apart (the engine's heap policy, made for pictures), of which the driver allocates
// and frees many while it starts. Untouched heap pages cost no memory.

// Large growth steps; at the runner's start.
void growHeapInLargeSteps();
// Large buffers from the heap as well; after the program's start, which sets the engine's
// heap policy when its texture cache starts.
void keepLargeBuffersInHeap();
// Once the first frame is out: the usual steps and the engine's heap policy again.
void restoreUsualHeap();

}  // namespace desktop
