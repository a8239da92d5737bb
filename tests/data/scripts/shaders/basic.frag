#version 130
// Scales the colour's red and green by a matrix.
uniform mat2 in_Matrix;
in vec4 ex_Colour;
out vec4 out_Colour;

void main()
{
	out_Colour = vec4( in_Matrix * ex_Colour.rg, ex_Colour.ba );
}
