// Linked with one whole part and the parts it may use (see CMakeLists.txt):
// the link succeeds only when the part calls into nothing else.
int main() { return 0; }
