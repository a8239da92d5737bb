// A scaled position and a flat colour.
float4x4 ProjectionModelViewMatrix;
float in_Scale;

float4 mainVS( float4 position : POSITION ) : POSITION
{
	return mul( ProjectionModelViewMatrix, position * in_Scale );
}

float4 mainPS() : COLOR
{
	return float4( 1.0, in_Scale, 0.0, 1.0 );
}
