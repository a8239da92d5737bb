/*
 * Fills 4x4 matrices for row vectors and does the few vector operations they need. The functions
 * write their result through p_pOut and return that same pointer, so a call can serve as an
 * argument of another. Builders start from the identity or from zeroes and then set the elements
 * that differ. Multiply, transpose and normalise finish reading their input before they write the
 * output, so the two may be the same object.
 */
#include "D3d9Layer/D3dx9Math.h"

#include <cmath>
#include <cstring>

D3DXMATRIX::D3DXMATRIX( float const * p_pValues )
{
	// Copies in one block from _11 on, so it relies on the sixteen elements lying row after row
	// without gaps; p_pValues must point to sixteen floats in that order.
	std::memcpy( &_11, p_pValues, 16 * sizeof( float ) );
}

D3DXMATRIX D3DXMATRIX::operator*( D3DXMATRIX const & p_other )const
{
	D3DXMATRIX l_result;
	D3DXMatrixMultiply( &l_result, this, &p_other );
	return l_result;
}

D3DXMATRIX * D3DXMatrixIdentity( D3DXMATRIX * p_pOut )
{
	std::memset( &p_pOut->_11, 0, 16 * sizeof( float ) );
	p_pOut->_11 = p_pOut->_22 = p_pOut->_33 = p_pOut->_44 = 1.0f;
	return p_pOut;
}

// Element [r][c] is row r of p_pA times column c of p_pB, so order matters: scaling by 2 then
// translating by 3 takes x = 1 to 5, the reverse order takes it to 8.
D3DXMATRIX * D3DXMatrixMultiply( D3DXMATRIX * p_pOut, D3DXMATRIX const * p_pA, D3DXMATRIX const * p_pB )
{
	// Built apart from p_pOut: writing straight into an argument would overwrite elements that
	// later sums still read.
	D3DXMATRIX l_result;
	for ( int l_row = 0; l_row < 4; ++l_row )
	{
		for ( int l_column = 0; l_column < 4; ++l_column )
		{
			float l_sum = 0.0f;
			for ( int l_k = 0; l_k < 4; ++l_k )
			{
				l_sum += p_pA->m[l_row][l_k] * p_pB->m[l_k][l_column];
			}
			l_result.m[l_row][l_column] = l_sum;
		}
	}
	*p_pOut = l_result;
	return p_pOut;
}

D3DXMATRIX * D3DXMatrixTranspose( D3DXMATRIX * p_pOut, D3DXMATRIX const * p_pM )
{
	// A separate result keeps an in-place transpose from reading elements it has already replaced.
	D3DXMATRIX l_result;
	for ( int l_row = 0; l_row < 4; ++l_row )
	{
		for ( int l_column = 0; l_column < 4; ++l_column )
		{
			l_result.m[l_row][l_column] = p_pM->m[l_column][l_row];
		}
	}
	*p_pOut = l_result;
	return p_pOut;
}

D3DXMATRIX * D3DXMatrixTranslation( D3DXMATRIX * p_pOut, float p_x, float p_y, float p_z )
{
	D3DXMatrixIdentity( p_pOut );
	// The offsets sit in the fourth row, which a row vector multiplies by its w: points (w = 1)
	// move, directions (w = 0) do not.
	p_pOut->_41 = p_x;
	p_pOut->_42 = p_y;
	p_pOut->_43 = p_z;
	return p_pOut;
}

D3DXMATRIX * D3DXMatrixScaling( D3DXMATRIX * p_pOut, float p_x, float p_y, float p_z )
{
	D3DXMatrixIdentity( p_pOut );
	p_pOut->_11 = p_x;
	p_pOut->_22 = p_y;
	p_pOut->_33 = p_z;
	return p_pOut;
}

D3DXMATRIX * D3DXMatrixRotationAxis( D3DXMATRIX * p_pOut, D3DXVECTOR3 const * p_pAxis, float p_fAngle )
{
	D3DXVECTOR3 l_axis;
	// The formula below needs a unit axis. A zero axis stays zero here, and the 3x3 part then
	// becomes the cosine on the diagonal instead of a rotation.
	D3DXVec3Normalize( &l_axis, p_pAxis );
	float l_c = std::cos( p_fAngle );
	float l_s = std::sin( p_fAngle );
	float l_t = 1.0f - l_c;
	float l_x = l_axis.x;
	float l_y = l_axis.y;
	float l_z = l_axis.z;
	D3DXMatrixIdentity( p_pOut );
	// Row vectors: row i is the image of axis i.
	p_pOut->_11 = l_t * l_x * l_x + l_c;
	// With axis (0, 0, 1) and a quarter turn, cosine 0 and sine 1 give _12 = 1 and _21 = -1, so
	// (1, 0, 0) goes to (0, 1, 0).
	p_pOut->_12 = l_t * l_x * l_y + l_s * l_z;
	p_pOut->_13 = l_t * l_x * l_z - l_s * l_y;
	p_pOut->_21 = l_t * l_x * l_y - l_s * l_z;
	p_pOut->_22 = l_t * l_y * l_y + l_c;
	p_pOut->_23 = l_t * l_y * l_z + l_s * l_x;
	p_pOut->_31 = l_t * l_x * l_z + l_s * l_y;
	p_pOut->_32 = l_t * l_y * l_z - l_s * l_x;
	p_pOut->_33 = l_t * l_z * l_z + l_c;
	return p_pOut;
}

D3DXMATRIX * D3DXMatrixPerspectiveFovLH( D3DXMATRIX * p_pOut, float p_fFovY, float p_fAspect, float p_fNear, float p_fFar )
{
	// A field of view of 90 degrees gives 1 / tan(45°) = 1 for y; an aspect of 2 then halves the x
	// scale to 0.5.
	float l_yScale = 1.0f / std::tan( p_fFovY / 2.0f );
	float l_xScale = l_yScale / p_fAspect;
	std::memset( &p_pOut->_11, 0, 16 * sizeof( float ) );
	p_pOut->_11 = l_xScale;
	p_pOut->_22 = l_yScale;
	// Together with _43 this maps near to depth 0 and far to 1 after the divide by w. With near 1
	// and far 101, _33 is 1.01 and _43 is -1.01: z = 1 gives 0 / 1 and z = 101 gives 101 / 101.
	// Near and far must differ.
	p_pOut->_33 = p_fFar / ( p_fFar - p_fNear );
	// Copies view z into w, which makes the later divide a perspective one; _44 has to stay 0 for
	// that, hence the zero fill rather than the identity.
	p_pOut->_34 = 1.0f;
	p_pOut->_43 = -p_fNear * p_fFar / ( p_fFar - p_fNear );
	return p_pOut;
}

D3DXMATRIX * D3DXMatrixPerspectiveLH( D3DXMATRIX * p_pOut, float p_fWidth, float p_fHeight, float p_fNear, float p_fFar )
{
	std::memset( &p_pOut->_11, 0, 16 * sizeof( float ) );
	// A point at x = width / 2 on the near plane gets clip x = near and w = near, which is 1 after
	// the divide.
	p_pOut->_11 = 2.0f * p_fNear / p_fWidth;
	p_pOut->_22 = 2.0f * p_fNear / p_fHeight;
	p_pOut->_33 = p_fFar / ( p_fFar - p_fNear );
	p_pOut->_34 = 1.0f;
	// The same value as in the field-of-view version, with the minus sign moved into the
	// denominator.
	p_pOut->_43 = p_fNear * p_fFar / ( p_fNear - p_fFar );
	return p_pOut;
}

D3DXMATRIX * D3DXMatrixOrthoOffCenterLH( D3DXMATRIX * p_pOut, float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar )
{
	D3DXMatrixIdentity( p_pOut );
	p_pOut->_11 = 2.0f / ( p_fRight - p_fLeft );
	p_pOut->_22 = 2.0f / ( p_fTop - p_fBottom );
	p_pOut->_33 = 1.0f / ( p_fFar - p_fNear );
	// Shifts the volume's centre to 0: left 0 and right 800 give a scale of 0.0025 and an offset
	// of -1, so x = 0 lands on -1 and x = 800 on 1. Bottom may exceed top, which flips y.
	p_pOut->_41 = ( p_fLeft + p_fRight ) / ( p_fLeft - p_fRight );
	p_pOut->_42 = ( p_fTop + p_fBottom ) / ( p_fBottom - p_fTop );
	p_pOut->_43 = p_fNear / ( p_fNear - p_fFar );
	return p_pOut;
}

D3DXMATRIX * D3DXMatrixLookAtLH( D3DXMATRIX * p_pOut, D3DXVECTOR3 const * p_pEye, D3DXVECTOR3 const * p_pAt, D3DXVECTOR3 const * p_pUp )
{
	auto l_cross = []( D3DXVECTOR3 const & p_a, D3DXVECTOR3 const & p_b )
	{
		return D3DXVECTOR3( p_a.y * p_b.z - p_a.z * p_b.y, p_a.z * p_b.x - p_a.x * p_b.z, p_a.x * p_b.y - p_a.y * p_b.x );
	};
	auto l_dot = []( D3DXVECTOR3 const & p_a, D3DXVECTOR3 const & p_b )
	{
		return p_a.x * p_b.x + p_a.y * p_b.y + p_a.z * p_b.z;
	};
	// The view direction becomes the z axis. If eye and target coincide it is zero, and so are the
	// two axes derived from it.
	D3DXVECTOR3 l_z( p_pAt->x - p_pEye->x, p_pAt->y - p_pEye->y, p_pAt->z - p_pEye->z );
	D3DXVec3Normalize( &l_z, &l_z );
	// Up, then z, is the operand order that gives a left-handed x axis. Up need be neither unit
	// length nor perpendicular to the view, which is why the product is normalised.
	D3DXVECTOR3 l_x = l_cross( *p_pUp, l_z );
	D3DXVec3Normalize( &l_x, &l_x );
	// Needs no normalising: z and x are already perpendicular unit vectors.
	D3DXVECTOR3 l_y = l_cross( l_z, l_x );
	D3DXMatrixIdentity( p_pOut );
	// The axes go into the columns, so multiplying a row vector takes its dot product with each
	// axis.
	p_pOut->_11 = l_x.x;
	p_pOut->_21 = l_x.y;
	p_pOut->_31 = l_x.z;
	p_pOut->_12 = l_y.x;
	p_pOut->_22 = l_y.y;
	p_pOut->_32 = l_y.z;
	p_pOut->_13 = l_z.x;
	p_pOut->_23 = l_z.y;
	p_pOut->_33 = l_z.z;
	// Moves the eye to the origin, measured along the new axes. An eye at (0, 0, -5) looking at
	// the origin gives _43 = 5, so the origin ends up 5 in front.
	p_pOut->_41 = -l_dot( l_x, *p_pEye );
	p_pOut->_42 = -l_dot( l_y, *p_pEye );
	p_pOut->_43 = -l_dot( l_z, *p_pEye );
	return p_pOut;
}

D3DXVECTOR3 * D3DXVec3Normalize( D3DXVECTOR3 * p_pOut, D3DXVECTOR3 const * p_pV )
{
	float l_length = std::sqrt( p_pV->x * p_pV->x + p_pV->y * p_pV->y + p_pV->z * p_pV->z );
	// A zero vector comes back as zero instead of dividing by 0 and spreading NaN into the
	// matrices built from it.
	if ( l_length == 0.0f )
	{
		*p_pOut = D3DXVECTOR3( 0.0f, 0.0f, 0.0f );
	}
	else
	{
		*p_pOut = D3DXVECTOR3( p_pV->x / l_length, p_pV->y / l_length, p_pV->z / l_length );
	}
	return p_pOut;
}

D3DXVECTOR4 * D3DXVec3Transform( D3DXVECTOR4 * p_pOut, D3DXVECTOR3 const * p_pV, D3DXMATRIX const * p_pM )
{
	// The implied w of 1 brings in the matrix's translation row. The result is not divided by its
	// w, so after a projection that is left to the caller.
	float const l_v[4] = { p_pV->x, p_pV->y, p_pV->z, 1.0f };
	float l_r[4];
	for ( int l_column = 0; l_column < 4; ++l_column )
	{
		l_r[l_column] = l_v[0] * p_pM->m[0][l_column] + l_v[1] * p_pM->m[1][l_column] + l_v[2] * p_pM->m[2][l_column] + l_v[3] * p_pM->m[3][l_column];
	}
	*p_pOut = D3DXVECTOR4( l_r[0], l_r[1], l_r[2], l_r[3] );
	return p_pOut;
}
