// Test control: the render states a Direct3D device was given.
#include <standin_directx.h>

#include "ddraw_objects.h"

namespace standin {

long render_state(IUnknown* device, unsigned long state) {
    for (Device* d : Registry<Device>::all()) {
        const bool same = device == static_cast<IDirect3DDevice2*>(d) || device == static_cast<IDirect3DDevice3*>(d) ||
                          device == static_cast<IDirect3DDevice7*>(d);
        if (!same) continue;
        auto found = d->render_states.find(state);
        return found == d->render_states.end() ? -1 : static_cast<long>(found->second);
    }
    return -1;
}

}  // namespace standin
