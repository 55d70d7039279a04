// The floor's drawing, on the page's thread or in a worker: four strips of 5 by 15 pixels,
// one per trail, each a step further at every animation frame, copied out of shared memory
// as the game's pixels are. `drawn` is called after each frame.
"use strict";

function drawStrips(context, pixels, drawn) {
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, 601, 441);
  const colours = [[0, 0, 255], [255, 0, 255], [255, 127, 0], [0, 255, 0]];
  let step = 0;

  function frame() {
    step++;
    colours.forEach((colour, trail) => {
      const strip = pixels.subarray(trail * 300, (trail + 1) * 300);
      for (let i = 0; i < 300; i += 4)
        strip.set([colour[0], colour[1] ^ (step & 1), colour[2], 255], i);
      const image = new ImageData(5, 15);
      image.data.set(strip.slice());
      context.putImageData(image, (step * 5 + trail * 150) % 596, 20 + trail * 100);
    });
    drawn();
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
}
