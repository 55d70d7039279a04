// Floor C's drawing worker: the strips on the canvas the page handed over.
"use strict";

importScripts("strips.js");

onmessage = (event) => {
  const frames = new Int32Array(event.data.frames);
  drawStrips(event.data.canvas.getContext("2d", { willReadFrequently: true }),
             new Uint8Array(event.data.shared, 8), () => Atomics.add(frames, 0, 1));
};
