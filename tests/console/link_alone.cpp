// The program each library of console/ is linked into whole, with only the libraries it links
// itself: it needs nothing of them, so every reference they make must be resolved by the layers
// below.
int main() {
    return 0;
}
