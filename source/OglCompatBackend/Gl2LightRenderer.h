#pragma once

#include "GlCommon/GlTableLightRenderer.h"

namespace Trivet3D
{
	//! A light of the OpenGL 2 back-end: a fixed-function GL_LIGHTi for passes drawn without a program
	//! and, while shaders are in use, the same values in the render system's light table for every GLSL
	//! program drawn in the frame.
	/*!
	The table is written whenever shaders are in use, whether or not a program is current when the light
	is drawn: programs bound later in the frame take it. Initialise (at every change of the current
	program) marks the light changed, so that the next enable writes all of it.
	*/
	class Gl2LightRenderer : public GlTableLightRenderer
	{
	public:
		explicit Gl2LightRenderer( SceneManager * p_pSceneManager );
		~Gl2LightRenderer()override;

		void Initialise()override;
		//! Lights go into the table too (shaders are in use); else fixed-function lights only.
		static bool IsTableWritten();

		//! The table slot held for the frame (-1 for none), and the one last written.
		int GetGlIndex()const { return GetGLIndex(); }
		void SetGlIndex( int p_iSlot ) { SetGLIndex( p_iSlot ); }
		int GetGlPreviousIndex()const { return GetGLPreviousIndex(); }
		void SetGlPreviousIndex( int p_iSlot ) { SetGLPreviousIndex( p_iSlot ); }

	protected:
		GlLightTable * _table()const override;

	private:
		void _installCallbacks();
		void _enable2();
		void _disable2();
		void _applyAmbient2( Trivet::Math::Colour const & p_colour );
		void _applyDiffuse2( Trivet::Math::Colour const & p_colour );
		void _applySpecular2( Trivet::Math::Colour const & p_colour );
		void _applyPosition2( Trivet::Math::Point< float, 4 > const & p_position );
		void _applyOrientation2( Trivet::Math::SquareMatrix< float, 4 > const & p_matrix );
		void _applyConstantAtt2( float p_fValue );
		void _applyLinearAtt2( float p_fValue );
		void _applyQuadraticAtt2( float p_fValue );
		void _applyExponent2( float p_fValue );
		void _applyCutOff2( float p_fValue );
	};
}
