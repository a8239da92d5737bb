/*
 * Replaces light set-up with log entries and forwards nothing to the engine's class. The
 * attenuation, exponent and cut-off calls add their value through LogNumber; the others log their
 * name alone.
 */
#pragma once

#include "RecordingBackend.h"

#include "Trivet3D/render_system/LightRenderer.h"

namespace TrivetTest
{
	//! Records every call made on it.
	class RecordingLightRenderer : public Trivet3D::LightRenderer
	{
	public:
		explicit RecordingLightRenderer( Trivet3D::SceneManager * p_pSceneManager )
			: Trivet3D::LightRenderer( p_pSceneManager )
		{
		}

		~RecordingLightRenderer()override
		{
			BackendLog().Add( "LightRenderer::~LightRenderer" );
		}

		void Initialise()override
		{
			BackendLog().Add( "LightRenderer::Initialise" );
		}

		void Enable()override
		{
			BackendLog().Add( "LightRenderer::Enable" );
		}

		void Disable()override
		{
			BackendLog().Add( "LightRenderer::Disable" );
		}

		void Cleanup()override
		{
			BackendLog().Add( "LightRenderer::Cleanup" );
		}

		void ApplyAmbient()override
		{
			// The light's colour is not in the entry, so two calls made for different colours look
			// the same in the log.
			BackendLog().Add( "LightRenderer::ApplyAmbient" );
		}

		void ApplyDiffuse()override
		{
			BackendLog().Add( "LightRenderer::ApplyDiffuse" );
		}

		void ApplySpecular()override
		{
			BackendLog().Add( "LightRenderer::ApplySpecular" );
		}

		void ApplyPosition()override
		{
			BackendLog().Add( "LightRenderer::ApplyPosition" );
		}

		void ApplyOrientation()override
		{
			BackendLog().Add( "LightRenderer::ApplyOrientation" );
		}

		void ApplyConstantAtt( float p_fConstant )override
		{
			// The float widens to double before it is formatted, so the digits are those of the
			// widened value: 0.5f is logged as "0.5", but 0.1f as "0.10000000149011612". Expected
			// texts must use that form, or be built with LogNumber from the same float.
			BackendLog().Add( "LightRenderer::ApplyConstantAtt " + LogNumber( p_fConstant ) );
		}

		void ApplyLinearAtt( float p_fLinear )override
		{
			BackendLog().Add( "LightRenderer::ApplyLinearAtt " + LogNumber( p_fLinear ) );
		}

		void ApplyQuadraticAtt( float p_fQuadratic )override
		{
			BackendLog().Add( "LightRenderer::ApplyQuadraticAtt " + LogNumber( p_fQuadratic ) );
		}

		void ApplyExponent( float p_fExponent )override
		{
			BackendLog().Add( "LightRenderer::ApplyExponent " + LogNumber( p_fExponent ) );
		}

		void ApplyCutOff( float p_fCutOff )override
		{
			BackendLog().Add( "LightRenderer::ApplyCutOff " + LogNumber( p_fCutOff ) );
		}
	};
}
