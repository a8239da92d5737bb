/*
 * Keeps the matrix stacks in memory, one for each matrix mode, and passes their tops to the
 * device's fixed-function transforms or to the current vertex program. The engine reaches these
 * functions through the pointers set by InitFunctions, which picks the HLSL or the Cg upload by
 * the type of the current program. Matrices follow the row-vector convention, v.M, so a new
 * transform is multiplied in on the left. The stacks, viewport and combined matrix are static, so
 * all instances share them.
 */
#include "D3d9Backend/Dx9Pipeline.h"

#include "D3d9Backend/Dx9ShaderObject.h"
#include "D3d9Backend/Dx9ShaderProgram.h"
#include "D3d9Layer/D3dx9Shader.h"

#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9Enum.h"

#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/material/ShaderProgramBase.h"

#include "CgRuntime/Cg.h"

#include <algorithm>
#include <cmath>

namespace Trivet3D
{
	namespace
	{
		float const s_fDegToRad = 3.14159265358979f / 180.0f;

		D3DXMATRIX MakeIdentity()
		{
			D3DXMATRIX l_matrix;
			D3DXMatrixIdentity( &l_matrix );
			return l_matrix;
		}
	}

	// Empty until a Dx9Pipeline is constructed; reading a top before that would call back() on an
	// empty vector.
	std::vector< D3DXMATRIX > Dx9Pipeline::sm_stacks[MatrixModeCount];
	D3DVIEWPORT9 Dx9Pipeline::sm_viewport = { 0, 0, 0, 0, 0.0f, 1.0f };
	D3DXMATRIX Dx9Pipeline::sm_projectionModelView = MakeIdentity();

	Dx9Pipeline::Dx9Pipeline()
		: Pipeline()
	{
		// Each stack starts with one identity and _popMatrix never removes the last entry, so a
		// top exists from here on. Constructing another pipeline resets the shared stacks.
		for ( auto & l_stack : sm_stacks )
		{
			l_stack.assign( 1, MakeIdentity() );
		}
	}

	Dx9Pipeline::~Dx9Pipeline()
	{
	}

	// Must run again when the current program changes between Cg and another type, because the
	// choice of upload functions is made here and not at each draw.
	void Dx9Pipeline::InitFunctions()
	{
		sm_pfnMatrixMode = &Pipeline::_matrixMode;
		sm_pfnLoadIdentity = &Dx9Pipeline::_loadIdentity;
		sm_pfnPushMatrix = &Dx9Pipeline::_pushMatrix;
		sm_pfnPopMatrix = &Dx9Pipeline::_popMatrix;
		sm_pfnTranslate = &Dx9Pipeline::_translate;
		sm_pfnRotate = &Dx9Pipeline::_rotate;
		sm_pfnScale = &Dx9Pipeline::_scale;
		sm_pfnMultMatrixMtx = &Dx9Pipeline::_multMatrixMtx;
		sm_pfnMultMatrixPtr = &Dx9Pipeline::_multMatrixPtr;
		sm_pfnPerspective = &Dx9Pipeline::_perspective;
		sm_pfnFrustum = &Dx9Pipeline::_frustum;
		sm_pfnOrtho = &Dx9Pipeline::_ortho;
		sm_pfnProject = &Pipeline::_project;
		sm_pfnUnProject = &Pipeline::_unProject;
		sm_pfnApplyViewport = &Dx9Pipeline::_applyViewport;
		sm_pfnApplyCurrentMatrix = &Dx9Pipeline::_applyCurrentMatrix;
		D3d9Backend * l_pRenderSystem = D3d9Backend::GetSingletonPtr();
		// The qualified call gets the base class's pointer, which can be a program of any type;
		// the backend's own GetCurrentShaderProgram gives a Dx9ShaderProgram.
		ShaderProgramBase * l_pProgram = l_pRenderSystem ? l_pRenderSystem->RenderSystem::GetCurrentShaderProgram() : nullptr;
		if ( l_pProgram && l_pProgram->GetType() == ShaderProgramBase::eCgShader )
		{
			sm_pfnApplyProjection = &Dx9Pipeline::_cgApplyProjection;
			sm_pfnApplyModelView = &Dx9Pipeline::_cgApplyModelView;
			sm_pfnApplyModelNormal = &Dx9Pipeline::_cgApplyModelNormal;
			sm_pfnApplyProjectionModelView = &Dx9Pipeline::_cgApplyProjectionModelView;
		}
		else
		{
			// Also taken when there is no program at all; _applyHlslMatrix then finds none and
			// returns.
			sm_pfnApplyProjection = &Dx9Pipeline::_applyProjection;
			sm_pfnApplyModelView = &Dx9Pipeline::_applyModelView;
			sm_pfnApplyModelNormal = &Pipeline::_applyModelNormal;
			sm_pfnApplyProjectionModelView = &Dx9Pipeline::_applyProjectionModelView;
		}
	}

	D3DXMATRIX const & Dx9Pipeline::GetTop( eMATRIX_MODE p_eMode )
	{
		return _top( int( p_eMode ) );
	}

	// A mode outside the stacks gives 0, a depth no valid stack has once the pipeline is
	// constructed.
	std::size_t Dx9Pipeline::GetDepth( eMATRIX_MODE p_eMode )
	{
		return ( p_eMode >= 0 && p_eMode < MatrixModeCount ) ? sm_stacks[p_eMode].size() : 0;
	}

	D3DXMATRIX & Dx9Pipeline::_top()
	{
		return _top( int( GetCurrentMode() ) );
	}

	// A mode out of range falls back to the model-view stack, so the index stays within the array.
	D3DXMATRIX & Dx9Pipeline::_top( int p_iMode )
	{
		return sm_stacks[( p_iMode >= 0 && p_iMode < MatrixModeCount ) ? p_iMode : eModelView].back();
	}

	void Dx9Pipeline::_setTransform( int p_iMode )
	{
		if ( IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice() )
		{
			l_pDevice->SetTransform( Dx9Enum::GetMatrixMode( p_iMode ), &_top( p_iMode ) );
		}
	}

	// Changes the stack only, as push, pop, translate, rotate and scale do; the device sees the
	// result at the next _applyCurrentMatrix or other call that sends this mode's transform.
	bool Dx9Pipeline::_loadIdentity()
	{
		D3DXMatrixIdentity( &_top() );
		return true;
	}

	bool Dx9Pipeline::_pushMatrix()
	{
		auto & l_stack = sm_stacks[GetCurrentMode()];
		D3DXMATRIX l_copy = l_stack.back();
		l_stack.push_back( l_copy );
		return true;
	}

	bool Dx9Pipeline::_popMatrix()
	{
		auto & l_stack = sm_stacks[GetCurrentMode()];
		// The bottom matrix stays, so one pop too many has no effect and still reports success.
		if ( l_stack.size() > 1 )
		{
			l_stack.pop_back();
		}
		return true;
	}

	bool Dx9Pipeline::_translate( Point3 const & p_translation )
	{
		D3DXMATRIX l_matrix;
		D3DXMatrixTranslation( &l_matrix, p_translation[0], p_translation[1], p_translation[2] );
		// Multiplying on the left makes the newest transform act first on a point. After a
		// translation by 10 along x and then a scale by 2, x = 1 becomes 2 and then 12, not 22.
		_top() = l_matrix * _top();
		return true;
	}

	bool Dx9Pipeline::_rotate( Trivet::Math::Quaternion const & p_rotation )
	{
		Point3 l_axis;
		Trivet::Math::Angle l_angle;
		// D3DX builds the rotation from an axis and an angle in radians, so the quaternion is
		// converted first.
		p_rotation.ToAxisAngle( l_axis, l_angle );
		float l_fAngle = l_angle.GetRadians();
		D3DXVECTOR3 l_d3dAxis( l_axis[0], l_axis[1], l_axis[2] );
		D3DXMATRIX l_matrix;
		D3DXMatrixRotationAxis( &l_matrix, &l_d3dAxis, l_fAngle );
		_top() = l_matrix * _top();
		return true;
	}

	bool Dx9Pipeline::_scale( Point3 const & p_scale )
	{
		D3DXMATRIX l_matrix;
		D3DXMatrixScaling( &l_matrix, p_scale[0], p_scale[1], p_scale[2] );
		_top() = l_matrix * _top();
		return true;
	}

	bool Dx9Pipeline::_multMatrixMtx( matrix_type const & p_matrix )
	{
		// The engine's column-major floats, read row by row, are the same transform for row vectors.
		D3DXMATRIX l_matrix( p_matrix.const_ptr() );
		_top() = l_matrix * _top();
		// Unlike translate, rotate and scale, this sends the new top to the device at once.
		_setTransform( GetCurrentMode() );
		return true;
	}

	// The pointer must lead to 16 floats in the engine's column-major order; null is refused and
	// the stack is left alone.
	bool Dx9Pipeline::_multMatrixPtr( float const * p_pMatrix )
	{
		if ( !p_pMatrix )
		{
			return false;
		}
		matrix_type l_matrix;
		std::copy( p_pMatrix, p_pMatrix + 16, l_matrix.ptr() );
		return _multMatrixMtx( l_matrix );
	}

	bool Dx9Pipeline::_perspective( float p_fFovY, float p_fAspect, float p_fNear, float p_fFar )
	{
		// These values would divide by zero or give no usable projection. They are refused before
		// the top is touched, so the earlier projection stays in force.
		if ( p_fAspect == 0.0f || p_fNear == p_fFar || p_fFovY <= 0.0f )
		{
			return false;
		}
		// The matrix replaces the top of the projection stack, whatever the current mode is, and
		// is not multiplied into it. A field of view of 90 degrees becomes about 1.571 radians and
		// gives a vertical scale of 1 / tan( 45 degrees ) = 1.
		D3DXMatrixPerspectiveFovLH( &_top( eProjection ), p_fFovY * s_fDegToRad, p_fAspect, p_fNear, p_fFar );
		_setTransform( eProjection );
		return true;
	}

	bool Dx9Pipeline::_frustum( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar )
	{
		if ( p_fLeft == p_fRight || p_fBottom == p_fTop || p_fNear == p_fFar )
		{
			return false;
		}
		D3DXMatrixPerspectiveLH( &_top( eProjection ), p_fRight - p_fLeft, p_fTop - p_fBottom, p_fNear, p_fFar );
		_setTransform( eProjection );
		return true;
	}

	bool Dx9Pipeline::_ortho( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar )
	{
		if ( p_fLeft == p_fRight || p_fBottom == p_fTop || p_fNear == p_fFar )
		{
			return false;
		}
		// Replaces the projection top as _perspective does. With left 0 and right 800, x = 400
		// lands at 0 and x = 800 at 1; depth runs from 0 at the near plane to 1 at the far plane.
		D3DXMatrixOrthoOffCenterLH( &_top( eProjection ), p_fLeft, p_fRight, p_fBottom, p_fTop, p_fNear, p_fFar );
		_setTransform( eProjection );
		return true;
	}

	void Dx9Pipeline::_applyViewport( int p_iWidth, int p_iHeight )
	{
		// Negative sizes become 0 before the cast, since -1 as a DWORD would be 4294967295. The
		// viewport is stored even when there is no device to take it.
		sm_viewport = D3DVIEWPORT9{ 0, 0, DWORD( std::max( 0, p_iWidth ) ), DWORD( std::max( 0, p_iHeight ) ), 0.0f, 1.0f };
		if ( IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice() )
		{
			l_pDevice->SetViewport( &sm_viewport );
		}
	}

	void Dx9Pipeline::_applyCurrentMatrix()
	{
		_setTransform( GetCurrentMode() );
	}

	// Stack changes do not update the stored product, so this has to run before each upload of it.
	void Dx9Pipeline::_computeProjectionModelView()
	{
		// Row vectors: v.ModelView.Projection, so that mul( v, ProjectionModelViewMatrix ) places v as the
		// fixed-function pipeline does.
		D3DXMatrixMultiply( &sm_projectionModelView, &_top( eModelView ), &_top( eProjection ) );
	}

	void Dx9Pipeline::_applyProjection()
	{
		_applyHlslMatrix( "ProjectionMatrix", _top( eProjection ) );
	}

	void Dx9Pipeline::_applyModelView()
	{
		_applyHlslMatrix( "ModelViewMatrix", _top( eModelView ) );
	}

	void Dx9Pipeline::_applyProjectionModelView()
	{
		_computeProjectionModelView();
		_applyHlslMatrix( "ProjectionModelViewMatrix", sm_projectionModelView );
	}

	// Uploads to the vertex stage only. A program that does not declare the name is left as it is,
	// so a shader needs to declare only the matrices it uses.
	void Dx9Pipeline::_applyHlslMatrix( char const * p_szName, D3DXMATRIX const & p_matrix )
	{
		// The constant is looked up in the current table each time: a table of a deleted program may
		// share its address with a new one, so handles are not kept by table.
		D3d9Backend * l_pBackend = D3d9Backend::GetSingletonPtr();
		Dx9ShaderProgram * l_pProgram = l_pBackend ? l_pBackend->GetCurrentShaderProgram() : nullptr;
		auto l_pStage = l_pProgram ? std::dynamic_pointer_cast< Dx9ShaderObject >( l_pProgram->GetVertexProgram() ) : nullptr;
		ID3DXConstantTable * l_pTable = l_pStage ? l_pStage->GetInputConstants() : nullptr;
		// A table can only have come from a program, so once it is known not to be null,
		// l_pProgram can be dereferenced.
		if ( !l_pTable || !l_pProgram->IsLinked() )
		{
			return;
		}
		if ( D3DXHANDLE l_hConstant = l_pTable->GetConstantByName( nullptr, p_szName ) )
		{
			// SetMatrix takes the matrix by rows and arranges the registers to suit the constant's
			// declared row or column order.
			l_pTable->SetMatrix( D3d9Backend::GetDevice(), l_hConstant, &p_matrix );
		}
	}

	void Dx9Pipeline::_cgApplyProjection()
	{
		_applyCgMatrix( "ProjectionMatrix", _top( eProjection ) );
	}

	void Dx9Pipeline::_cgApplyModelView()
	{
		_applyCgMatrix( "ModelViewMatrix", _top( eModelView ) );
	}

	void Dx9Pipeline::_cgApplyModelNormal()
	{
	}

	void Dx9Pipeline::_cgApplyProjectionModelView()
	{
		_computeProjectionModelView();
		_applyCgMatrix( "ProjectionModelViewMatrix", sm_projectionModelView );
	}

	void Dx9Pipeline::_applyCgMatrix( char const * p_szName, D3DXMATRIX const & p_matrix )
	{
		// The parameter is looked up each time, as the HLSL constants are: a program may be rebuilt between
		// two draws. The rows go in order, so that mul( v, M ) in the program is v.M.
		D3d9Backend * l_pBackend = D3d9Backend::GetSingletonPtr();
		ShaderProgramBase * l_pProgram = l_pBackend ? l_pBackend->RenderSystem::GetCurrentShaderProgram() : nullptr;
		// The type is tested before the cast, and any failed step leaves a null pointer, which
		// ends in no upload.
		CgShaderProgram * l_pCg = l_pProgram && l_pProgram->GetType() == ShaderProgramBase::eCgShader ? dynamic_cast< CgShaderProgram * >( l_pProgram ) : nullptr;
		std::shared_ptr< CgShaderObject > l_pVertex = l_pCg && l_pCg->IsLinked() ? l_pCg->GetVertexProgram() : nullptr;

		if ( CGparameter l_parameter = l_pVertex ? cgGetNamedParameter( l_pVertex->GetProgram(), p_szName ) : nullptr )
		{
			// The r variant reads 16 consecutive floats row by row, which is how D3DXMATRIX stores
			// them, so no transposition is needed.
			cgSetMatrixParameterfr( l_parameter, &p_matrix.m[0][0] );
		}
	}
}
