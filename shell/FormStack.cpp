#include "shell/FormStack.h"

namespace FormStack {

namespace {
std::vector<QPointer<QWidget>> &Stack()
{
    static std::vector<QPointer<QWidget>> stack(1);
    return stack;
}
} // namespace

void Clear() { Stack().assign(1, nullptr); }
int Count() { return static_cast<int>(Stack().size()) - 1; }
QWidget *At(int position)
{
    if (position < 1 || position >= static_cast<int>(Stack().size())) return nullptr;
    return Stack()[position];
}

} // namespace FormStack
