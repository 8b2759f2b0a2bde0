#include <cstdio>

int main() {
    std::puts("spades: the game shell is being assembled");
    return 0;
}
