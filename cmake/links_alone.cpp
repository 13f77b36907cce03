// The program a layer's whole library is linked into to show that it links without the layers
// above it (cmake/layers.cmake); it is built, never run.
int main() {
    return 0;
}
