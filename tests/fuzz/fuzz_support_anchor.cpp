// Keeps the fuzz support library non-empty before any shared fuzz helper exists.
namespace velmar_fuzz {
int anchor = 0;
}
