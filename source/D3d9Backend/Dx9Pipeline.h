#pragma once

#include "Trivet3D/render_system/Pipeline.h"

#include "D3d9Layer/D3dx9Math.h"

#include <vector>

namespace Trivet3D
{
	//! The engine's matrix table on Direct3D: six stacks of D3DX matrices, fixed-function matrices given to
	//! the device with SetTransform, the viewport with SetViewport.
	/*!
	Each transform multiplies the top on the left (D3DX's row-vector order: the new transform applies to a
	vertex first). The model-view matrix goes to the view transform; the world transform stays identity.
	A stack never loses its last matrix.
	*/
	class Dx9Pipeline : public Pipeline
	{
	public:
		Dx9Pipeline();
		~Dx9Pipeline()override;

		//! Installs the 20 entries (all but PickMatrix); the upload entries follow the current program's language.
		static void InitFunctions();
		static D3DXMATRIX const & GetTop( eMATRIX_MODE p_eMode );
		static std::size_t GetDepth( eMATRIX_MODE p_eMode );
		static D3DVIEWPORT9 const & GetViewport() { return sm_viewport; }
		static D3DXMATRIX const & GetProjectionModelView() { return sm_projectionModelView; }

		static bool _loadIdentity();
		static bool _pushMatrix();
		static bool _popMatrix();
		static bool _translate( Point3 const & p_translation );
		static bool _rotate( Trivet::Math::Quaternion const & p_rotation );
		static bool _scale( Point3 const & p_scale );
		static bool _multMatrixMtx( matrix_type const & p_matrix );
		static bool _multMatrixPtr( float const * p_pMatrix );
		static bool _perspective( float p_fFovY, float p_fAspect, float p_fNear, float p_fFar );
		static bool _frustum( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar );
		static bool _ortho( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar );
		static void _applyViewport( int p_iWidth, int p_iHeight );
		static void _applyCurrentMatrix();
		//! Shader uploads: nothing without a linked HLSL program and its constant (next to come with shaders).
		static void _applyProjection();
		static void _applyModelView();
		static void _applyProjectionModelView();
		static void _cgApplyProjection();
		static void _cgApplyModelView();
		static void _cgApplyModelNormal();
		static void _cgApplyProjectionModelView();

	private:
		static D3DXMATRIX & _top();
		static D3DXMATRIX & _top( int p_iMode );
		static void _setTransform( int p_iMode );
		static void _computeProjectionModelView();
		//! Sets the matrix constant of that name of the current HLSL program's vertex stage, when it has one.
		static void _applyHlslMatrix( char const * p_szName, D3DXMATRIX const & p_matrix );
		//! Sets the matrix into the current Cg program's vertex parameter of that name, when it has one.
		static void _applyCgMatrix( char const * p_szName, D3DXMATRIX const & p_matrix );

	private:
		static std::vector< D3DXMATRIX > sm_stacks[MatrixModeCount];
		static D3DVIEWPORT9 sm_viewport;
		static D3DXMATRIX sm_projectionModelView;
	};
}
