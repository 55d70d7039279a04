// Wakes 1000 times a second at absolute deadlines, as the game's window thread does.
"use strict";

onmessage = (event) => {
  const ticks = new Int32Array(event.data, 0, 2);
  let deadline = performance.now();
  for (;;) {
    deadline += 1;
    const wait = deadline - performance.now();
    if (wait > 0)
      Atomics.wait(ticks, 0, 0, wait);
    Atomics.add(ticks, 1, 1);
  }
};
