#version 300 es
// Straight vertex colour times straight texel, premultiplied here, once: the blend is
// ONE, ONE_MINUS_SRC_ALPHA everywhere.
precision mediump float;
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    fragColor = vec4(c.rgb * c.a, c.a);
}
