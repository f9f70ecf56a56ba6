#version 300 es
// Straight vertex colour times straight texel, premultiplied here, once: the blend is
// ONE, ONE_MINUS_SRC_ALPHA everywhere. Built twice: with SOFT_CLIP, alpha fades to
// nothing over uClipSoftness pixels inside the clip rect's edges (xMin, yMin, xMax,
// yMax); without it (every other batch) the fragment does nothing more, since a
// software rasteriser pays for a branch on uniforms in every fragment.
precision mediump float;
uniform sampler2D uTexture;
#ifdef SOFT_CLIP
uniform highp vec4 uClipRect;
uniform highp vec2 uClipSoftness;
#endif
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
#ifdef SOFT_CLIP
    highp vec2 p = gl_FragCoord.xy;
    highp vec2 inside = min(p - uClipRect.xy, uClipRect.zw - p);
    highp vec2 fade = vec2(1.0);
    if (uClipSoftness.x > 0.0) {
        fade.x = clamp(inside.x / uClipSoftness.x, 0.0, 1.0);
    }
    if (uClipSoftness.y > 0.0) {
        fade.y = clamp(inside.y / uClipSoftness.y, 0.0, 1.0);
    }
    c.a *= fade.x * fade.y;
#endif
    fragColor = vec4(c.rgb * c.a, c.a);
}
