#pragma once

#include "Trivet3D/render_system/LightRenderer.h"

#include "trivetutils/Colour.h"
#include "trivetutils/Point.h"
#include "trivetutils/SquareMatrix.h"

namespace Trivet3D
{
	//! Draws a light with a fixed-function GL_LIGHTi borrowed from the render system for the frame.
	/*!
	Each operation forwards to a replaceable callback; a back-end renderer derived from it installs its
	own (to write the light into a program's uniforms, for instance). Without a borrowed light (a ninth
	light in one frame) every operation does nothing.
	*/
	class GlLightRenderer : public LightRenderer
	{
	public:
		typedef void ( GlLightRenderer::*VoidFunction )();
		typedef void ( GlLightRenderer::*ColourFunction )( Trivet::Math::Colour const & );
		typedef void ( GlLightRenderer::*MatrixFunction )( Trivet::Math::SquareMatrix< float, 4 > const & );
		typedef void ( GlLightRenderer::*PointFunction )( Trivet::Math::Point< float, 4 > const & );
		typedef void ( GlLightRenderer::*FloatFunction )( float );

	public:
		explicit GlLightRenderer( SceneManager * p_pSceneManager );
		~GlLightRenderer()override;

		//! Puts the fixed-function callbacks back; the light index is kept.
		void Initialise()override;
		void Enable()override;
		void Disable()override;
		void ApplyAmbient()override;
		void ApplyDiffuse()override;
		void ApplySpecular()override;
		void ApplyPosition()override;
		void ApplyOrientation()override;
		void ApplyConstantAtt( float p_fConstant )override;
		void ApplyLinearAtt( float p_fLinear )override;
		void ApplyQuadraticAtt( float p_fQuadratic )override;
		void ApplyExponent( float p_fExponent )override;
		void ApplyCutOff( float p_fCutOff )override;

		//! The borrowed GL_LIGHTi, -1 for none.
		int GetLightIndex()const { return m_iLightIndex; }

	protected:
		void _enable();
		void _disable();
		void _applyAmbient( Trivet::Math::Colour const & p_colour );
		void _applyDiffuse( Trivet::Math::Colour const & p_colour );
		void _applySpecular( Trivet::Math::Colour const & p_colour );
		void _applyPosition( Trivet::Math::Point< float, 4 > const & p_position );
		void _applyOrientation( Trivet::Math::SquareMatrix< float, 4 > const & p_matrix );
		void _applyConstantAtt( float p_fValue );
		void _applyLinearAtt( float p_fValue );
		void _applyQuadraticAtt( float p_fValue );
		void _applyExponent( float p_fValue );
		void _applyCutOff( float p_fValue );

	protected:
		int m_iLightIndex;
		VoidFunction m_pfnEnable;
		VoidFunction m_pfnDisable;
		ColourFunction m_pfnAmbient;
		ColourFunction m_pfnDiffuse;
		ColourFunction m_pfnSpecular;
		MatrixFunction m_pfnOrientation;
		PointFunction m_pfnPosition;
		FloatFunction m_pfnConstantAtt;
		FloatFunction m_pfnLinearAtt;
		FloatFunction m_pfnQuadraticAtt;
		FloatFunction m_pfnExponent;
		FloatFunction m_pfnCutOff;
	};
}
