#ifndef NET_SHOP_LOOK_H
#define NET_SHOP_LOOK_H

// Fighter 0's gradients as the shop scene found them. The shop's items try colours on the fighter;
// a gradient tried on is drawn on every gradient body part, while the head's entries, which the
// scripts' snapshot reads, never change, so only the kept parts can put the look back. Main thread.

/// Keeps each body part's gradient colours and what its texture shows (tint, image, file). Kept
/// already (the shop opened twice without closing): the first ones stay, as they are the look to
/// give back.
void keep_shop_look();
/// Puts back each body part's gradient that differs from the kept one and redraws the fighter's
/// body parts, then forgets the kept look. Returns 0 when every part is drawn as kept (or nothing
/// was kept), 1 when one still differs.
int put_back_shop_look();

#endif
