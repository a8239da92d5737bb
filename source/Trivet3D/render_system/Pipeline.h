#pragma once

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"
#include "trivetutils/Quaternion.h"
#include "trivetutils/SquareMatrix.h"

#include <cstddef>
#include <vector>

namespace Trivet3D
{
	//! The engine's matrix facility: OpenGL-like matrix stacks behind a table of replaceable functions.
	/*!
	Every public operation calls one entry of a table of 21 function pointers. The table starts on the
	software functions below, which keep six stacks of 4x4 float matrices in memory (one per matrix mode,
	each holding at least one matrix); a back-end installs its own entries, which usually call the software
	ones too so that the stacks stay current for shader uploads.
	The software functions follow OpenGL's fixed-function semantics: a matrix is 16 floats stored as
	OpenGL stores them (point k of a SquareMatrix is column k, the translation is in floats 12 to 14), and
	every transform multiplies the current matrix on the right, as glMultMatrixf does. Translate, Scale,
	MultMatrix, Frustum, Ortho, Perspective and PickMatrix give the matrices of glTranslatef, glScalef,
	glMultMatrixf, glFrustum, glOrtho, gluPerspective and gluPickMatrix; Rotate multiplies by the
	quaternion's Quaternion::ToRotationMatrix, read in that storage.
	Except MatrixMode and PickMatrix, the software functions work only while RenderSystem::UseShaders() is
	true; otherwise they change nothing and return false. Arguments that OpenGL refuses (a zero-sized
	frustum, box or pick region, a zero aspect) are refused too: false, nothing changed.
	The stacks and the table are process-wide and unguarded: only the thread that renders uses them.
	*/
	class Pipeline : public MemoryTraced< Pipeline >
	{
	public:
		typedef enum : int
		{
			eProjection = 0,
			eModelView = 1,
			eTexture0 = 2,
			eTexture1 = 3,
			eTexture2 = 4,
			eTexture3 = 5,
		} eMATRIX_MODE;

		static constexpr int MatrixModeCount = 6;

		typedef Trivet::Math::SquareMatrix< float, 4 > matrix_type;
		typedef std::vector< matrix_type > MatrixStack;
		typedef Trivet::Math::Point< float, 3 > Point3;
		typedef Trivet::Math::Point< float, 4 > Point4;
		typedef Trivet::Math::Point< int, 3 > Point3i;
		typedef Trivet::Math::Point< int, 4 > Point4i;

		typedef bool ( * PMatrixModeFunction )( eMATRIX_MODE );
		typedef bool ( * PStackFunction )();
		typedef bool ( * PVectorFunction )( Point3 const & );
		typedef bool ( * PRotateFunction )( Trivet::Math::Quaternion const & );
		typedef bool ( * PMultMatrixMtxFunction )( matrix_type const & );
		typedef bool ( * PMultMatrixPtrFunction )( float const * );
		typedef bool ( * PPerspectiveFunction )( float, float, float, float );
		typedef bool ( * PBoxFunction )( float, float, float, float, float, float );
		typedef bool ( * PProjectFunction )( Point3 const &, Point4 const &, Point3 & );
		typedef bool ( * PUnProjectFunction )( Point3i const &, Point4 const &, Point3 & );
		typedef bool ( * PPickMatrixFunction )( float, float, float, float, Point4i const & );
		typedef void ( * PApplyFunction )();
		typedef void ( * PApplyViewportFunction )( int, int );

		//! Pushed on every stack by the constructor.
		static matrix_type const Identity;

	public:
		static Pipeline * GetSingletonPtr() { return sm_singleton; }

		//! Chooses the stack the mode-dependent operations act on; an unknown mode is refused (false).
		static bool MatrixMode( eMATRIX_MODE p_eMode ) { return sm_pfnMatrixMode( p_eMode ); }
		static bool LoadIdentity() { return sm_pfnLoadIdentity(); }
		static bool PushMatrix() { return sm_pfnPushMatrix(); }
		//! The bottom matrix of a stack is never popped (the result is still true).
		static bool PopMatrix() { return sm_pfnPopMatrix(); }
		static bool Translate( Point3 const & p_translation ) { return sm_pfnTranslate( p_translation ); }
		static bool Rotate( Trivet::Math::Quaternion const & p_rotation ) { return sm_pfnRotate( p_rotation ); }
		static bool Scale( Point3 const & p_scale ) { return sm_pfnScale( p_scale ); }
		static bool MultMatrix( matrix_type const & p_matrix ) { return sm_pfnMultMatrixMtx( p_matrix ); }
		//! 16 floats in OpenGL's order.
		static bool MultMatrix( float const * p_pMatrix ) { return sm_pfnMultMatrixPtr( p_pMatrix ); }
		//! fovy in degrees.
		static bool Perspective( float p_fFovY, float p_fAspect, float p_fNear, float p_fFar ) { return sm_pfnPerspective( p_fFovY, p_fAspect, p_fNear, p_fFar ); }
		static bool Frustum( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar ) { return sm_pfnFrustum( p_fLeft, p_fRight, p_fBottom, p_fTop, p_fNear, p_fFar ); }
		static bool Ortho( float p_fLeft, float p_fRight, float p_fBottom, float p_fTop, float p_fNear, float p_fFar ) { return sm_pfnOrtho( p_fLeft, p_fRight, p_fBottom, p_fTop, p_fNear, p_fFar ); }
		//! Window coordinates of an object point; the viewport is x, y, width, height.
		static bool Project( Point3 const & p_object, Point4 const & p_viewport, Point3 & p_window ) { return sm_pfnProject( p_object, p_viewport, p_window ); }
		//! Object coordinates of a window point.
		static bool UnProject( Point3i const & p_window, Point4 const & p_viewport, Point3 & p_object ) { return sm_pfnUnProject( p_window, p_viewport, p_object ); }
		//! Restricts drawing to a width x height region centred on ( x, y ) of the viewport.
		static bool PickMatrix( float p_fX, float p_fY, float p_fWidth, float p_fHeight, Point4i const & p_viewport ) { return sm_pfnPickMatrix( p_fX, p_fY, p_fWidth, p_fHeight, p_viewport ); }
		static void ApplyProjection() { sm_pfnApplyProjection(); }
		static void ApplyModelView() { sm_pfnApplyModelView(); }
		static void ApplyModelNormal() { sm_pfnApplyModelNormal(); }
		static void ApplyProjectionModelView() { sm_pfnApplyProjectionModelView(); }
		static void ApplyViewport( int p_iWidth, int p_iHeight ) { sm_pfnApplyViewport( p_iWidth, p_iHeight ); }
		static void ApplyCurrentMatrix() { sm_pfnApplyCurrentMatrix(); }
		//! ApplyModelView, ApplyModelNormal, then ApplyProjectionModelView; back-ends call it before drawing.
		static void ApplyMatrices();

		//! The matrix on top of the mode's stack (Identity for an unknown mode).
		static matrix_type const & GetMatrix( eMATRIX_MODE p_eMode )
		{
			return ( p_eMode >= 0 && p_eMode < MatrixModeCount ) ? sm_matrix[p_eMode][sm_depth[p_eMode] - 1] : Identity;
		}
		static eMATRIX_MODE GetCurrentMode() { return sm_eCurrentMode; }
		//! Matrices on the mode's stack (0 for an unknown mode).
		static std::size_t GetStackSize( eMATRIX_MODE p_eMode );
		//! Computed and used by back-ends.
		static Trivet::Math::SquareMatrix< float, 3 > & GetNormalMatrix() { return sm_matrixNormal; }
		static matrix_type & GetProjectionModelViewMatrix() { return sm_matrixProjectionModelView; }

		// The software functions; back-ends install them or call them from their own entries.
		static bool _matrixMode( eMATRIX_MODE p_eMode );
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
		static bool _project( Point3 const & p_object, Point4 const & p_viewport, Point3 & p_window );
		static bool _unProject( Point3i const & p_window, Point4 const & p_viewport, Point3 & p_object );
		static bool _pickMatrix( float p_fX, float p_fY, float p_fWidth, float p_fHeight, Point4i const & p_viewport );
		static void _applyProjection() {}
		static void _applyModelView() {}
		static void _applyModelNormal() {}
		static void _applyProjectionModelView() {}
		static void _applyViewport( int, int ) {}
		static void _applyCurrentMatrix() {}

	protected:
		//! Publishes the object and pushes a copy of Identity on each stack, in mode order.
		Pipeline();
		//! Withdraws the object when it is the published one.
		virtual ~Pipeline();
		Pipeline( Pipeline const & ) = delete;
		Pipeline & operator=( Pipeline const & ) = delete;

	private:
		static matrix_type & _top() { return sm_matrix[sm_eCurrentMode][sm_depth[sm_eCurrentMode] - 1]; }
		//! Points sm_pfTop at the current mode's top matrix again.
		static void _retop() { sm_pfTop = _top().ptr(); }
		//! Puts a copy of the matrix on top of the mode's stack.
		static void _push( int p_iMode, matrix_type const & p_matrix );

	protected:
		static Pipeline * sm_singleton;
		static eMATRIX_MODE sm_eCurrentMode;
		//! The matrices of each stack; those past its depth are kept for the next pushes.
		static MatrixStack sm_matrix[MatrixModeCount];
		//! Matrices in use on each stack, at least 1.
		static std::size_t sm_depth[MatrixModeCount];
		//! The floats of the current mode's top matrix, kept so that the transforms need not find it.
		static float * sm_pfTop;
		static Trivet::Math::SquareMatrix< float, 3 > sm_matrixNormal;
		static matrix_type sm_matrixProjectionModelView;

		static PMatrixModeFunction sm_pfnMatrixMode;
		static PStackFunction sm_pfnLoadIdentity;
		static PStackFunction sm_pfnPushMatrix;
		static PStackFunction sm_pfnPopMatrix;
		static PVectorFunction sm_pfnTranslate;
		static PRotateFunction sm_pfnRotate;
		static PVectorFunction sm_pfnScale;
		static PMultMatrixMtxFunction sm_pfnMultMatrixMtx;
		static PMultMatrixPtrFunction sm_pfnMultMatrixPtr;
		static PPerspectiveFunction sm_pfnPerspective;
		static PBoxFunction sm_pfnFrustum;
		static PBoxFunction sm_pfnOrtho;
		static PProjectFunction sm_pfnProject;
		static PUnProjectFunction sm_pfnUnProject;
		static PPickMatrixFunction sm_pfnPickMatrix;
		static PApplyFunction sm_pfnApplyProjection;
		static PApplyFunction sm_pfnApplyModelView;
		static PApplyFunction sm_pfnApplyModelNormal;
		static PApplyFunction sm_pfnApplyProjectionModelView;
		static PApplyViewportFunction sm_pfnApplyViewport;
		static PApplyFunction sm_pfnApplyCurrentMatrix;
	};
}
