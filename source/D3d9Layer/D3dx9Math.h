#pragma once

// D3DX 9's matrix and vector types and the functions the engine calls. Matrices are row-major and act on
// row vectors (v' = v.M); projections are left-handed with clip depth 0 to 1.

#include "D3d9Layer/D3d9.h"

struct D3D9_LAYER_API D3DXVECTOR3 : public D3DVECTOR
{
	D3DXVECTOR3() = default;
	D3DXVECTOR3( float p_x, float p_y, float p_z ) : D3DVECTOR{ p_x, p_y, p_z } {}
};

struct D3D9_LAYER_API D3DXVECTOR4
{
	float x, y, z, w;
	D3DXVECTOR4() = default;
	D3DXVECTOR4( float p_x, float p_y, float p_z, float p_w ) : x( p_x ), y( p_y ), z( p_z ), w( p_w ) {}
};

struct D3D9_LAYER_API D3DXMATRIX : public D3DMATRIX
{
	D3DXMATRIX() = default;
	explicit D3DXMATRIX( float const * p_pValues );
	D3DXMATRIX( D3DMATRIX const & p_matrix ) : D3DMATRIX( p_matrix ) {}
	float & operator()( UINT p_uiRow, UINT p_uiColumn ) { return m[p_uiRow][p_uiColumn]; }
	float operator()( UINT p_uiRow, UINT p_uiColumn )const { return m[p_uiRow][p_uiColumn]; }
	operator float *() { return &_11; }
	operator float const *()const { return &_11; }
	D3DXMATRIX operator*( D3DXMATRIX const & p_other )const;
};

extern "C"
{
	D3D9_LAYER_API D3DXMATRIX * D3DXMatrixIdentity( D3DXMATRIX * p_pOut );
	//! p_pOut = p_pA . p_pB (p_pA's transform first); p_pOut may be either argument.
	D3D9_LAYER_API D3DXMATRIX * D3DXMatrixMultiply( D3DXMATRIX * p_pOut, D3DXMATRIX const * p_pA, D3DXMATRIX const * p_pB );
	D3D9_LAYER_API D3DXMATRIX * D3DXMatrixTranspose( D3DXMATRIX * p_pOut, D3DXMATRIX const * p_pM );
	D3D9_LAYER_API D3DXMATRIX * D3DXMatrixTranslation( D3DXMATRIX * p_pOut, float p_x, float p_y, float p_z );
	D3D9_LAYER_API D3DXMATRIX * D3DXMatrixScaling( D3DXMATRIX * p_pOut, float p_x, float p_y, float p_z );
	//! The angle in radians about the normalised axis.
	D3D9_LAYER_API D3DXMATRIX * D3DXMatrixRotationAxis( D3DXMATRIX * p_pOut, D3DXVECTOR3 const * p_pAxis, float p_fAngle );
	//! The vertical field of view in radians.
	D3D9_LAYER_API D3DXMATRIX * D3DXMatrixPerspectiveFovLH( D3DXMATRIX * p_pOut, float p_fFovY, float p_fAspect, float p_fNear, float p_fFar );
	//! The view volume's width and height at the near plane.
	D3D9_LAYER_API D3DXMATRIX * D3DXMatrixPerspectiveLH( D3DXMATRIX * p_pOut, float p_fWidth, float p_fHeight, float p_fNear, float p_fFar );
	D3D9_LAYER_API D3DXMATRIX * D3DXMatrixOrthoOffCenterLH( D3DXMATRIX * p_pOut, float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar );
	D3D9_LAYER_API D3DXMATRIX * D3DXMatrixLookAtLH( D3DXMATRIX * p_pOut, D3DXVECTOR3 const * p_pEye, D3DXVECTOR3 const * p_pAt, D3DXVECTOR3 const * p_pUp );
	D3D9_LAYER_API D3DXVECTOR3 * D3DXVec3Normalize( D3DXVECTOR3 * p_pOut, D3DXVECTOR3 const * p_pV );
	//! (x, y, z, 1) . M.
	D3D9_LAYER_API D3DXVECTOR4 * D3DXVec3Transform( D3DXVECTOR4 * p_pOut, D3DXVECTOR3 const * p_pV, D3DXMATRIX const * p_pM );
}
