/*
 * Fills the engine's table of matrix functions for OpenGL, for either software stacks with uniform
 * uploads or the fixed-function stacks. InitFunctions makes the choice once per call, so it has to
 * run again when the shader flags or the kind of current program change. On the shader path an
 * apply function finds the current program, computes a derived matrix if needed, looks up the
 * cached location or parameter and uploads. The caches are static and keyed by program, so the
 * Forget functions must be called when a program dies or is relinked.
 */
#include <GL/glew.h>

#include "GlCommon/GlPipeline.h"

#include "GlCommon/GlShaderProgram.h"

#include "CgRuntime/Cg.h"
#include "Trivet3D/material/CgShaderObject.h"
#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "trivetutils/Angle.h"

#include <cmath>

namespace Trivet3D
{
	namespace
	{
		// Indexed by the engine's matrix mode, so the order must follow that enum. The last four
		// modes share GL_TEXTURE, because OpenGL picks a texture stack by the active texture unit
		// and not by the matrix mode.
		GLenum const MatrixModes[Pipeline::MatrixModeCount] = { GL_PROJECTION, GL_MODELVIEW, GL_TEXTURE, GL_TEXTURE, GL_TEXTURE, GL_TEXTURE };
	}

	GlPipeline::LocationMap GlPipeline::sm_mapProjectionLocations;
	GlPipeline::LocationMap GlPipeline::sm_mapModelViewLocations;
	GlPipeline::LocationMap GlPipeline::sm_mapNormalLocations;
	GlPipeline::LocationMap GlPipeline::sm_mapProjectionModelViewLocations;
	GlPipeline::ParameterMap GlPipeline::sm_mapCgProjectionParameters;
	GlPipeline::ParameterMap GlPipeline::sm_mapCgModelViewParameters;
	GlPipeline::ParameterMap GlPipeline::sm_mapCgNormalParameters;
	GlPipeline::ParameterMap GlPipeline::sm_mapCgProjectionModelViewParameters;

	GlPipeline::GlPipeline()
	{
	}

	GlPipeline::~GlPipeline()
	{
	}

	// Without a render system the program counts as null, so only ForceShaders can then select the
	// shader path. UseShaders alone is not enough: with no current program the fixed-function
	// entries are installed.
	void GlPipeline::InitFunctions()
	{
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();
		ShaderProgramBase * l_pProgram = l_pRenderSystem ? l_pRenderSystem->GetCurrentShaderProgram() : nullptr;
		bool l_bShaders = RenderSystem::ForceShaders() || ( RenderSystem::UseShaders() && l_pProgram );

		if ( l_bShaders )
		{
			sm_pfnMatrixMode = Pipeline::_matrixMode;
			sm_pfnLoadIdentity = Pipeline::_loadIdentity;
			sm_pfnPushMatrix = Pipeline::_pushMatrix;
			sm_pfnPopMatrix = Pipeline::_popMatrix;
			sm_pfnTranslate = Pipeline::_translate;
			sm_pfnRotate = Pipeline::_rotate;
			sm_pfnScale = Pipeline::_scale;
			sm_pfnMultMatrixMtx = Pipeline::_multMatrixMtx;
			sm_pfnMultMatrixPtr = Pipeline::_multMatrixPtr;
			sm_pfnPerspective = Pipeline::_perspective;
			sm_pfnFrustum = Pipeline::_frustum;
			sm_pfnOrtho = Pipeline::_ortho;
			sm_pfnProject = Pipeline::_project;
			sm_pfnUnProject = Pipeline::_unProject;

			if ( l_pProgram && l_pProgram->GetType() == ShaderProgramBase::eGlslShader )
			{
				// These four look the program up again at each call, so they upload nothing if the
				// current program is no longer a linked GLSL one.
				sm_pfnApplyProjection = GlPipeline::_applyProjection;
				sm_pfnApplyModelView = GlPipeline::_applyModelView;
				sm_pfnApplyModelNormal = GlPipeline::_applyModelNormal;
				sm_pfnApplyProjectionModelView = GlPipeline::_applyProjectionModelView;
			}
			else if ( l_pProgram && l_pProgram->GetType() == ShaderProgramBase::eCgShader )
			{
				sm_pfnApplyProjection = GlPipeline::_cgApplyProjection;
				sm_pfnApplyModelView = GlPipeline::_cgApplyModelView;
				sm_pfnApplyModelNormal = GlPipeline::_cgApplyModelNormal;
				sm_pfnApplyProjectionModelView = GlPipeline::_cgApplyProjectionModelView;
			}
			else
			{
				// No program, or a language the OpenGL layer does not run.
				sm_pfnApplyProjection = Pipeline::_applyProjection;
				sm_pfnApplyModelView = Pipeline::_applyModelView;
				sm_pfnApplyModelNormal = Pipeline::_applyModelNormal;
				sm_pfnApplyProjectionModelView = Pipeline::_applyProjectionModelView;
			}
		}
		else
		{
			// Each of these transformations must reach both stacks. If one slot kept the software
			// version, OpenGL's matrix would drift away from the engine's.
			sm_pfnMatrixMode = GlPipeline::_matrixMode;
			sm_pfnLoadIdentity = GlPipeline::_loadIdentity;
			sm_pfnPushMatrix = GlPipeline::_pushMatrix;
			sm_pfnPopMatrix = GlPipeline::_popMatrix;
			sm_pfnTranslate = GlPipeline::_translate;
			sm_pfnRotate = GlPipeline::_rotate;
			sm_pfnScale = GlPipeline::_scale;
			sm_pfnMultMatrixMtx = GlPipeline::_multMatrixMtx;
			sm_pfnMultMatrixPtr = GlPipeline::_multMatrixPtr;
			sm_pfnPerspective = GlPipeline::_perspective;
			sm_pfnFrustum = GlPipeline::_frustum;
			sm_pfnOrtho = GlPipeline::_ortho;
			sm_pfnProject = GlPipeline::_project;
			sm_pfnUnProject = GlPipeline::_unProject;
			sm_pfnApplyProjection = Pipeline::_applyProjection;
			sm_pfnApplyModelView = Pipeline::_applyModelView;
			sm_pfnApplyModelNormal = Pipeline::_applyModelNormal;
			sm_pfnApplyProjectionModelView = Pipeline::_applyProjectionModelView;
		}

		// Both paths: a resized window draws over its whole new size.
		sm_pfnApplyViewport = GlPipeline::_applyViewport;
	}

	// OpenGL may give a deleted program's name to a new one, and a relink may move uniforms; a
	// stale entry would then send a matrix to the wrong location. Erasing a name that was never
	// cached does nothing.
	void GlPipeline::ForgetProgramObject( uint32_t p_uiProgram )
	{
		sm_mapProjectionLocations.erase( p_uiProgram );
		sm_mapModelViewLocations.erase( p_uiProgram );
		sm_mapNormalLocations.erase( p_uiProgram );
		sm_mapProjectionModelViewLocations.erase( p_uiProgram );
	}

	// The handle is the key, so its entries must go before another program can come to have the
	// same handle.
	void GlPipeline::ForgetCgProgram( CGprogram p_program )
	{
		sm_mapCgProjectionParameters.erase( p_program );
		sm_mapCgModelViewParameters.erase( p_program );
		sm_mapCgNormalParameters.erase( p_program );
		sm_mapCgProjectionModelViewParameters.erase( p_program );
	}

	bool GlPipeline::_matrixMode( eMATRIX_MODE p_eMode )
	{
		// Guards the table index below, and keeps the two sides on the same mode when the value is
		// refused.
		if ( p_eMode < 0 || p_eMode >= MatrixModeCount )
		{
			return false;
		}

		Pipeline::_matrixMode( p_eMode );
		glMatrixMode( MatrixModes[p_eMode] );
		return true;
	}

	bool GlPipeline::_loadIdentity()
	{
		Pipeline::_loadIdentity();
		glLoadIdentity();
		return true;
	}

	bool GlPipeline::_pushMatrix()
	{
		Pipeline::_pushMatrix();
		glPushMatrix();
		return true;
	}

	bool GlPipeline::_popMatrix()
	{
		Pipeline::_popMatrix();
		glPopMatrix();
		return true;
	}

	bool GlPipeline::_translate( Point3 const & p_translation )
	{
		Pipeline::_translate( p_translation );
		glTranslatef( p_translation[0], p_translation[1], p_translation[2] );
		return true;
	}

	bool GlPipeline::_rotate( Trivet::Math::Quaternion const & p_rotation )
	{
		Pipeline::_rotate( p_rotation );
		Point3 l_axis;
		Trivet::Math::Angle l_angle;
		p_rotation.ToAxisAngle( l_axis, l_angle );
		// The engine's stack turns by the quaternion's matrix, which is glRotatef's of the opposite angle.
		glRotatef( -l_angle.GetDegrees(), l_axis[0], l_axis[1], l_axis[2] );
		return true;
	}

	bool GlPipeline::_scale( Point3 const & p_scale )
	{
		Pipeline::_scale( p_scale );
		glScalef( p_scale[0], p_scale[1], p_scale[2] );
		return true;
	}

	bool GlPipeline::_multMatrixMtx( matrix_type const & p_matrix )
	{
		Pipeline::_multMatrixMtx( p_matrix );
		// glMultMatrixf reads sixteen floats, column after column, and multiplies the current
		// matrix on the right.
		glMultMatrixf( p_matrix.const_ptr() );
		return true;
	}

	bool GlPipeline::_multMatrixPtr( float const * p_pMatrix )
	{
		Pipeline::_multMatrixPtr( p_pMatrix );
		// The pointer must give sixteen readable floats in column order.
		glMultMatrixf( p_pMatrix );
		return true;
	}

	bool GlPipeline::_perspective( float p_fFovY, float p_fAspect, float p_fNear, float p_fFar )
	{
		// Multiplying degrees by pi / 360 gives half the angle in radians. With 90 degrees, near 1
		// and aspect 2, the tangent of 45 degrees makes top 1 and right 2.
		float l_fTop = float( std::tan( double( p_fFovY ) * M_PI / 360.0 ) ) * p_fNear;
		float l_fRight = l_fTop * p_fAspect;
		// Passing through _frustum gives the software stack and OpenGL the same extents.
		return GlPipeline::_frustum( -l_fRight, l_fRight, -l_fTop, l_fTop, p_fNear, p_fFar );
	}

	bool GlPipeline::_frustum( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar )
	{
		Pipeline::_frustum( p_fLeft, p_fRight, p_fBottom, p_fTop, p_fNear, p_fFar );
		// Multiplies the current matrix, so the caller selects the projection mode and loads the
		// identity first. Near and far must be positive and each pair of bounds must differ, or
		// OpenGL records an error and keeps its matrix.
		glFrustum( p_fLeft, p_fRight, p_fBottom, p_fTop, p_fNear, p_fFar );
		return true;
	}

	bool GlPipeline::_ortho( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar )
	{
		Pipeline::_ortho( p_fLeft, p_fRight, p_fBottom, p_fTop, p_fNear, p_fFar );
		// Near and far may be zero or negative here, unlike for a frustum, but the two bounds of a
		// pair must still differ.
		glOrtho( p_fLeft, p_fRight, p_fBottom, p_fTop, p_fNear, p_fFar );
		return true;
	}

	bool GlPipeline::_project( Point3 const & p_object, Point4 const & p_viewport, Point3 & p_window )
	{
		// No OpenGL call follows: the answer goes to p_window, and OpenGL's stacks have nothing to
		// change.
		Pipeline::_project( p_object, p_viewport, p_window );
		return true;
	}

	bool GlPipeline::_unProject( Point3i const & p_window, Point4 const & p_viewport, Point3 & p_object )
	{
		Pipeline::_unProject( p_window, p_viewport, p_object );
		return true;
	}

	void GlPipeline::_applyProjection()
	{
		if ( GlShaderProgram * l_pProgram = _currentGlslProgram() )
		{
			_applyMatrix( sm_mapProjectionLocations, "ProjectionMatrix", *l_pProgram, GetMatrix( eProjection ).const_ptr(), 4 );
		}
	}

	void GlPipeline::_applyModelView()
	{
		if ( GlShaderProgram * l_pProgram = _currentGlslProgram() )
		{
			_applyMatrix( sm_mapModelViewLocations, "ModelViewMatrix", *l_pProgram, GetMatrix( eModelView ).const_ptr(), 4 );
		}
	}

	void GlPipeline::_applyModelNormal()
	{
		if ( GlShaderProgram * l_pProgram = _currentGlslProgram() )
		{
			// Recomputed at each upload from the current model-view, so the shared normal matrix
			// need not be tracked for changes.
			_computeNormalMatrix();
			_applyMatrix( sm_mapNormalLocations, "NormalMatrix", *l_pProgram, sm_matrixNormal.const_ptr(), 3 );
		}
	}

	void GlPipeline::_applyProjectionModelView()
	{
		if ( GlShaderProgram * l_pProgram = _currentGlslProgram() )
		{
			// The product must be refreshed before the upload, since the static matrix still holds
			// the result of the previous call.
			_computeProjectionModelView();
			_applyMatrix( sm_mapProjectionModelViewLocations, "ProjectionModelViewMatrix", *l_pProgram, sm_matrixProjectionModelView.const_ptr(), 4 );
		}
	}

	void GlPipeline::_cgApplyProjection()
	{
		if ( CgShaderProgram * l_pProgram = _currentCgProgram() )
		{
			_cgApplyMatrix( sm_mapCgProjectionParameters, "ProjectionMatrix", *l_pProgram, GetMatrix( eProjection ).const_ptr() );
		}
	}

	void GlPipeline::_cgApplyModelView()
	{
		if ( CgShaderProgram * l_pProgram = _currentCgProgram() )
		{
			_cgApplyMatrix( sm_mapCgModelViewParameters, "ModelViewMatrix", *l_pProgram, GetMatrix( eModelView ).const_ptr() );
		}
	}

	void GlPipeline::_cgApplyModelNormal()
	{
		if ( CgShaderProgram * l_pProgram = _currentCgProgram() )
		{
			_computeNormalMatrix();
			_cgApplyMatrix( sm_mapCgNormalParameters, "NormalMatrix", *l_pProgram, sm_matrixNormal.const_ptr() );
		}
	}

	void GlPipeline::_cgApplyProjectionModelView()
	{
		if ( CgShaderProgram * l_pProgram = _currentCgProgram() )
		{
			_computeProjectionModelView();
			_cgApplyMatrix( sm_mapCgProjectionModelViewParameters, "ProjectionModelViewMatrix", *l_pProgram, sm_matrixProjectionModelView.const_ptr() );
		}
	}

	void GlPipeline::_applyViewport( int p_iWidth, int p_iHeight )
	{
		// A window with a zero or negative side keeps the previous viewport; glViewport would
		// reject a negative size with an error.
		if ( p_iWidth > 0 && p_iHeight > 0 )
		{
			glViewport( 0, 0, p_iWidth, p_iHeight );
		}
	}

	GlShaderProgram * GlPipeline::_currentGlslProgram()
	{
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();
		ShaderProgramBase * l_pProgram = l_pRenderSystem ? l_pRenderSystem->GetCurrentShaderProgram() : nullptr;
		GlShaderProgram * l_pResult = ( l_pProgram && l_pProgram->GetType() == ShaderProgramBase::eGlslShader ) ? dynamic_cast< GlShaderProgram * >( l_pProgram ) : nullptr;
		// An unlinked program is refused because its location query would fail with -1, and
		// _getLocation would keep that answer.
		return l_pResult && l_pResult->IsLinked() ? l_pResult : nullptr;
	}

	CgShaderProgram * GlPipeline::_currentCgProgram()
	{
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();
		ShaderProgramBase * l_pProgram = l_pRenderSystem ? l_pRenderSystem->GetCurrentShaderProgram() : nullptr;
		CgShaderProgram * l_pResult = ( l_pProgram && l_pProgram->GetType() == ShaderProgramBase::eCgShader ) ? dynamic_cast< CgShaderProgram * >( l_pProgram ) : nullptr;
		return l_pResult && l_pResult->IsLinked() ? l_pResult : nullptr;
	}

	bool GlPipeline::_applyMatrix( LocationMap & p_cache, char const * p_szName, GlShaderProgram const & p_program, float const * p_pMatrix, uint32_t p_uiSize )
	{
		int l_iLocation = _getLocation( p_cache, p_szName, p_program.GetProgramObject() );

		// Any size other than 3 is sent as 4x4, so the pointer must then give 16 floats, against 9
		// for size 3.
		if ( p_uiSize == 3 )
		{
			// glUniform calls write to the program in use, not to one named in the call, so
			// p_program must be bound already. A location of -1, for a shader without this
			// uniform, is silently ignored.
			glUniformMatrix3fv( l_iLocation, 1, GL_FALSE, p_pMatrix );
		}
		else
		{
			glUniformMatrix4fv( l_iLocation, 1, GL_FALSE, p_pMatrix );
		}

		return true;
	}

	bool GlPipeline::_cgApplyMatrix( ParameterMap & p_cache, char const * p_szName, CgShaderProgram const & p_program, float const * p_pMatrix )
	{
		CGparameter l_parameter = _getParameter( p_cache, p_szName, p_program );
		// The setter reads rows, so the column-ordered floats arrive transposed: a translation's
		// x, at index 12, lands in row 3, column 0.
		cgSetMatrixParameterfr( l_parameter, p_pMatrix );
		return true;
	}

	int GlPipeline::_getLocation( LocationMap & p_cache, char const * p_szName, uint32_t p_uiProgram )
	{
		auto l_it = p_cache.find( p_uiProgram );

		if ( l_it == p_cache.end() )
		{
			// A name that is not found is cached as -1 too, so the query is not repeated for
			// programs that lack the uniform.
			l_it = p_cache.emplace( p_uiProgram, glGetUniformLocation( p_uiProgram, p_szName ) ).first;
		}

		return l_it->second;
	}

	CGparameter GlPipeline::_getParameter( ParameterMap & p_cache, char const * p_szName, CgShaderProgram const & p_program )
	{
		std::shared_ptr< CgShaderObject > l_pVertex = p_program.GetProgram( eVertexShader );
		// The vertex stage's program is both the cache key and the place searched, so a matrix
		// declared only in another stage is not found here.
		CGprogram l_program = l_pVertex ? l_pVertex->GetProgram() : nullptr;
		auto l_it = p_cache.find( l_program );

		if ( l_it == p_cache.end() )
		{
			l_it = p_cache.emplace( l_program, cgGetNamedParameter( l_program, p_szName ) ).first;
		}

		return l_it->second;
	}

	void GlPipeline::_computeNormalMatrix()
	{
		float const * l_pModelView = GetMatrix( eModelView ).const_ptr();
		Trivet::Math::SquareMatrix< float, 3 > l_normal;
		float * l_pNormal = l_normal.ptr();

		for ( uint32_t l_uiColumn = 0; l_uiColumn < 3; ++l_uiColumn )
		{
			for ( uint32_t l_uiRow = 0; l_uiRow < 3; ++l_uiRow )
			{
				// Copies the upper 3x3 from columns of four to columns of three, leaving out the
				// translation: row 1 of column 2 moves from index 9 to index 7.
				l_pNormal[l_uiColumn * 3 + l_uiRow] = l_pModelView[l_uiColumn * 4 + l_uiRow];
			}
		}

		// A singular matrix stays as it is.
		l_normal.Invert();
		// The inverse transpose keeps normals perpendicular to surfaces under uneven scaling: a
		// scale of 2 along x becomes 0.5 for normals, while a pure rotation comes out unchanged.
		l_normal.Transpose();
		sm_matrixNormal = l_normal;
	}

	void GlPipeline::_computeProjectionModelView()
	{
		float const * l_pProjection = GetMatrix( eProjection ).const_ptr();
		float const * l_pModelView = GetMatrix( eModelView ).const_ptr();
		float * l_pResult = sm_matrixProjectionModelView.ptr();

		// Column-major storage: element ( row r, column c ) is at c * 4 + r.
		for ( uint32_t l_uiColumn = 0; l_uiColumn < 4; ++l_uiColumn )
		{
			for ( uint32_t l_uiRow = 0; l_uiRow < 4; ++l_uiRow )
			{
				float l_fSum = 0.0f;

				for ( uint32_t l_k = 0; l_k < 4; ++l_k )
				{
					// Row of the projection times column of the model-view. For row 0, column 3,
					// the sum takes projection floats 0, 4, 8, 12 with model-view floats 12 to 15
					// and is stored at index 12.
					l_fSum += l_pProjection[l_k * 4 + l_uiRow] * l_pModelView[l_uiColumn * 4 + l_k];
				}

				l_pResult[l_uiColumn * 4 + l_uiRow] = l_fSum;
			}
		}
	}
}
