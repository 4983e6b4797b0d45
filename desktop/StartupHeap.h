// How the heap grows while the runner starts.
#pragma once

namespace desktop {

// Until the first frame is out, the GL driver loads and builds its first shaders on one
// thread while the program starts on others. Every small heap growth takes the process's
// address-space lock, which each page fault of the other threads needs as well, so start-up
// grows the heap in large steps. The steps only reserve address space: untouched pages cost
// no memory.
void growHeapInLargeSteps();
// Back to the allocator's usual steps once the first frame is out.
void growHeapInUsualSteps();

}  // namespace desktop
