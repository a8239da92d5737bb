#pragma once

#include "Trivet3D/render_system/Pipeline.h"

#include "CgRuntime/CgTypes.h"

#include <cstdint>
#include <map>

namespace Trivet3D
{
	class CgShaderProgram;
	class GlShaderProgram;

	//! The OpenGL filling of the engine's matrix table.
	/*!
	InitFunctions chooses one of two paths from the capability flags and the current shader program:
	- the shader path: the engine's software stacks transform, and the apply functions upload the
	  tops into the current program as "ProjectionMatrix", "ModelViewMatrix", "NormalMatrix" (3x3,
	  inverse transpose of the model-view's upper 3x3) and "ProjectionModelViewMatrix" (projection x
	  model-view). GLSL uniforms take the matrices as stored (GL_FALSE, column k = point k), so a GLSL
	  shader writes M * v; the Cg setters take rows, so a Cg shader writes mul( v, M ).
	- the fixed-function path: every transformation goes to the software stack and to OpenGL's.
	Both paths set the OpenGL viewport to the window's size. Uniform locations and Cg parameters are
	cached per program; a program's entries go when it is destroyed or relinked (ForgetProgramObject).
	*/
	class GlPipeline : public Pipeline
	{
	public:
		GlPipeline();
		~GlPipeline()override;

		//! Installs 19 of the 21 slots (PickMatrix and ApplyCurrentMatrix keep the engine's).
		static void InitFunctions();
		//! Drops the cached uniform locations of an OpenGL program name.
		static void ForgetProgramObject( uint32_t p_uiProgram );
		//! Drops the cached parameters of a Cg program.
		static void ForgetCgProgram( CGprogram p_program );

		// Fixed-function path: the engine's operation, then OpenGL's.
		//! A mode outside the six stacks is refused (false) before it reaches either.
		static bool _matrixMode( eMATRIX_MODE p_eMode );
		static bool _loadIdentity();
		static bool _pushMatrix();
		static bool _popMatrix();
		static bool _translate( Point3 const & p_translation );
		static bool _rotate( Trivet::Math::Quaternion const & p_rotation );
		static bool _scale( Point3 const & p_scale );
		static bool _multMatrixMtx( matrix_type const & p_matrix );
		static bool _multMatrixPtr( float const * p_pMatrix );
		//! As a glFrustum of the same extent.
		static bool _perspective( float p_fFovY, float p_fAspect, float p_fNear, float p_fFar );
		static bool _frustum( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar );
		static bool _ortho( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar );
		static bool _project( Point3 const & p_object, Point4 const & p_viewport, Point3 & p_window );
		static bool _unProject( Point3i const & p_window, Point4 const & p_viewport, Point3 & p_object );

		// GLSL uploads into the current program.
		static void _applyProjection();
		static void _applyModelView();
		static void _applyModelNormal();
		static void _applyProjectionModelView();

		// Cg uploads into the current program's vertex stage.
		static void _cgApplyProjection();
		static void _cgApplyModelView();
		static void _cgApplyModelNormal();
		static void _cgApplyProjectionModelView();

		//! glViewport over the whole window.
		static void _applyViewport( int p_iWidth, int p_iHeight );

		//! The current program when it is a linked GLSL program of this layer, else null.
		static GlShaderProgram * _currentGlslProgram();
		//! The current program when it is a linked Cg program, else null.
		static CgShaderProgram * _currentCgProgram();

	private:
		typedef std::map< uint32_t, int > LocationMap;
		typedef std::map< CGprogram, CGparameter > ParameterMap;

		//! Uploads the float matrix (p_uiSize 3 or 4) under the name, looking its location up once per program.
		static bool _applyMatrix( LocationMap & p_cache, char const * p_szName, GlShaderProgram const & p_program, float const * p_pMatrix, uint32_t p_uiSize );
		static bool _cgApplyMatrix( ParameterMap & p_cache, char const * p_szName, CgShaderProgram const & p_program, float const * p_pMatrix );
		static int _getLocation( LocationMap & p_cache, char const * p_szName, uint32_t p_uiProgram );
		static CGparameter _getParameter( ParameterMap & p_cache, char const * p_szName, CgShaderProgram const & p_program );
		static void _computeNormalMatrix();
		static void _computeProjectionModelView();

	private:
		static LocationMap sm_mapProjectionLocations;
		static LocationMap sm_mapModelViewLocations;
		static LocationMap sm_mapNormalLocations;
		static LocationMap sm_mapProjectionModelViewLocations;
		static ParameterMap sm_mapCgProjectionParameters;
		static ParameterMap sm_mapCgModelViewParameters;
		static ParameterMap sm_mapCgNormalParameters;
		static ParameterMap sm_mapCgProjectionModelViewParameters;
	};
}
